#pragma once

// Linux only: the file-system identity and the namespaces are Linux's.
#ifdef __linux__

#include <string>
#include <sys/types.h>

namespace vellicor::test {

// While alive, file access is checked as a user without rights. Root's permission
// overrides go with its file-system identity, so switching that to nobody lets a
// mode deny root too; a user who is not root is denied already.
class WithoutFileRights {
public:
    WithoutFileRights();
    WithoutFileRights(const WithoutFileRights&) = delete;
    WithoutFileRights& operator=(const WithoutFileRights&) = delete;
    ~WithoutFileRights();

private:
    bool switched_ = false;
};

// Two unprivileged accounts for tests that act as two users; as root any uid will
// do, and none needs an entry in /etc/passwd.
inline constexpr uid_t firstAccount = 4242;
inline constexpr uid_t secondAccount = 4343;

// For a forked child only, as it cannot be undone: becomes the unprivileged user
// account, with a group of the same number and no other. False when that is
// refused, as it is to anyone but root.
[[nodiscard]] bool becomeAccount(uid_t account);

// For a forked child only: gives the process mounts of its own, so that it may
// mount a file system that no other process sees and that goes with it. Root gets a
// private mount namespace; another user gets one inside a user namespace of its own,
// where the system allows that, keeping its own uid and gid. Empty when done,
// otherwise why it cannot be.
[[nodiscard]] std::string enterPrivateMounts();

} // namespace vellicor::test

#endif
