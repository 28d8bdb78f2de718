/* A file system that does not answer, as a dead NFS or sshfs mount: every getattr,
 * statfs and readdir sleeps SLEEPFS_SECONDS (default 60) before it answers.
 * Usage: sleepfs MOUNT-POINT [FUSE options] */
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static unsigned delay = 60;

static int sleepfs_getattr(const char *path, struct stat *st, struct fuse_file_info *fi) {
    (void)fi;
    sleep(delay);
    memset(st, 0, sizeof *st);
    if (strcmp(path, "/") != 0)
        return -ENOENT;
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
}

static int sleepfs_statfs(const char *path, struct statvfs *st) {
    (void)path;
    sleep(delay);
    memset(st, 0, sizeof *st);
    st->f_bsize = 4096;
    return 0;
}

static int sleepfs_readdir(const char *path, void *buffer, fuse_fill_dir_t fill, off_t offset,
                           struct fuse_file_info *fi, enum fuse_readdir_flags flags) {
    (void)path;
    (void)offset;
    (void)fi;
    (void)flags;
    sleep(delay);
    fill(buffer, ".", NULL, 0, 0);
    fill(buffer, "..", NULL, 0, 0);
    return 0;
}

static const struct fuse_operations operations = {
    .getattr = sleepfs_getattr,
    .statfs = sleepfs_statfs,
    .readdir = sleepfs_readdir,
};

int main(int argc, char *argv[]) {
    const char *seconds = getenv("SLEEPFS_SECONDS");
    if (seconds != NULL)
        delay = (unsigned)atoi(seconds);
    return fuse_main(argc, argv, &operations, NULL);
}
