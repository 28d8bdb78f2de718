/*
 * Changes whose rights a test acts with and which mounts it sees. The class switches the
 * file-system ids for a scope, and only when the effective user is root. The two functions change
 * the process for good, and a refusal partway leaves the steps already taken in force.
 */
#include "file_rights.h"

#ifdef __linux__

#include <cerrno>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <sched.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vellicor::test {

namespace {

constexpr uid_t nobody = 65534;

// Flushing here brings the kernel's refusal into the stream's state before it is returned; the
// destructor would lose it.
bool writeProcFile(const char* path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    file.flush();
    return static_cast<bool>(file);
}

} // namespace

WithoutFileRights::WithoutFileRights() {
    if (geteuid() == 0) {
        setfsgid(nobody);
        setfsuid(nobody);
        switched_ = true;
    }
}

WithoutFileRights::~WithoutFileRights() {
    if (switched_) {
        setfsuid(0);
        setfsgid(0);
    }
}

bool becomeAccount(uid_t account) {
    const gid_t group = account;
    // The user id goes last: once root is given up, the group calls would be refused.
    return ::setgroups(1, &group) == 0 && ::setresgid(group, group, group) == 0 &&
           ::setresuid(account, account, account) == 0;
}

std::string enterPrivateMounts() {
    if (geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            return std::string("no mount namespace of its own: ") + std::strerror(errno);
        }
    } else {
        // Read before unshare, as ids not yet mapped in the new namespace read as the overflow id.
        // Uid 1000 gives the map "1000 1000 1".
        const uid_t user = geteuid();
        const gid_t group = getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return std::string("this system gives a normal account no user namespace: ") +
                   std::strerror(errno);
        }
        const std::string uidMap = std::to_string(user) + " " + std::to_string(user) + " 1\n";
        const std::string gidMap = std::to_string(group) + " " + std::to_string(group) + " 1\n";
        // Without privilege, the kernel takes a gid_map only after setgroups is denied.
        if (!writeProcFile("/proc/self/uid_map", uidMap) ||
            !writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/gid_map", gidMap)) {
            return "the user namespace's ids could not be mapped";
        }
    }
    // Nothing mounted here may reach the other processes' mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("the mounts could not be made private: ") + std::strerror(errno);
    }
    return {};
}

} // namespace vellicor::test

#endif
