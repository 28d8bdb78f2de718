#pragma once

// Linux only: the file-system identity is Linux's.
#ifdef __linux__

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

} // namespace vellicor::test

#endif
