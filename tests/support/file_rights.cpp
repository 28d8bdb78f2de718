#include "file_rights.h"

#ifdef __linux__

#include <sys/fsuid.h>
#include <unistd.h>

namespace vellicor::test {

namespace {

constexpr uid_t nobody = 65534;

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

} // namespace vellicor::test

#endif
