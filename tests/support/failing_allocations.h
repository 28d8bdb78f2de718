#pragma once

// Replaces the program's operator new and delete, so that a test can fail allocations
// on purpose: include this in one source file of a test program only. Every form goes
// to malloc and free, so that a sanitizer sees one kind of allocation throughout.
//   failingAllocations.allowed = 2;  // the next two allocations succeed, the rest fail

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// GCC takes the replaced operator new and delete below as the library's, and so warns
// that the memory new returned is given to free where they are inlined into the test.
// Both are malloc and free here; the warning would stand wherever a test frees.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace vellicor::test {

struct FailingAllocations {
    // How many more allocations succeed; below zero, all do.
    std::atomic<long> allowed{-1};
    // Only allocations smaller than this are counted and can fail.
    std::atomic<std::size_t> below{SIZE_MAX};
    // How many counted allocations there were.
    std::atomic<long> made{0};
};

inline FailingAllocations failingAllocations;

inline void* allocate(std::size_t size) {
    if (size < failingAllocations.below.load()) {
        ++failingAllocations.made;
        if (failingAllocations.allowed.load() >= 0 &&
            failingAllocations.allowed.fetch_sub(1) <= 0) {
            return nullptr;
        }
    }
    return std::malloc(size == 0 ? 1 : size); // NOLINT(cppcoreguidelines-no-malloc)
}

} // namespace vellicor::test

void* operator new(std::size_t size) {
    if (void* memory = vellicor::test::allocate(size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
    return vellicor::test::allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
    return vellicor::test::allocate(size);
}

void operator delete(void* memory) noexcept {
    std::free(memory); // NOLINT(cppcoreguidelines-no-malloc)
}

void operator delete[](void* memory) noexcept {
    std::free(memory); // NOLINT(cppcoreguidelines-no-malloc)
}

void operator delete(void* memory, std::size_t /*size*/) noexcept {
    std::free(memory); // NOLINT(cppcoreguidelines-no-malloc)
}

void operator delete[](void* memory, std::size_t /*size*/) noexcept {
    std::free(memory); // NOLINT(cppcoreguidelines-no-malloc)
}

void operator delete(void* memory, const std::nothrow_t& /*unused*/) noexcept {
    std::free(memory); // NOLINT(cppcoreguidelines-no-malloc)
}

void operator delete[](void* memory, const std::nothrow_t& /*unused*/) noexcept {
    std::free(memory); // NOLINT(cppcoreguidelines-no-malloc)
}
