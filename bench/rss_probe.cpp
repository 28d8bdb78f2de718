// Runs one search of <directory>/<name> and prints the size of its result text and
// its peak resident set in KiB. The search runs in a child forked here: a process
// started by posix_spawn or vfork carries its parent's peak over exec, so the
// benchmark's own 64 MiB would show in every figure.
#include "files/native_search_files.h"
#include "search/search_command.h"

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProbeHost : public vellicor::SearchHost {
public:
    ProbeHost(std::filesystem::path directory, std::filesystem::path name)
        : directory_(std::move(directory))
        , name_(std::move(name)) {}

    [[nodiscard]] std::filesystem::path selectedFileName() const override { return name_; }
    [[nodiscard]] std::filesystem::path fileListDirectory() const override { return directory_; }
    void setStatus(std::string_view /*text*/) override {}
    void showInformation(std::string_view /*text*/, std::string_view /*title*/) override {
        failed = true;
    }
    vellicor::Answer askWarning(std::string_view /*text*/, std::string_view /*title*/) override {
        return vellicor::Answer::Yes;
    }
    void showWarning(std::string_view /*text*/, std::string_view /*title*/) override {}
    void showError(std::string_view /*text*/, std::string_view /*title*/) override {
        failed = true;
    }
    void setResultsText(std::string_view resultBytes) override { resultSize = resultBytes.size(); }
    void showResults() override { shown = true; }

    bool failed = false;
    bool shown = false;
    std::size_t resultSize = 0;

private:
    std::filesystem::path directory_;
    std::filesystem::path name_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIRECTORY NAME\n", argv[0]);
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        ProbeHost host(directory, argv[2]);
        vellicor::NativeSearchFiles files(directory);
        vellicor::SearchCommand(files).run(host);
        if (host.failed || !host.shown) {
            std::fprintf(stderr, "the search did not finish\n");
            return 1;
        }
        std::printf("%zu ", host.resultSize);
        return 0;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return 1;
    }
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}
