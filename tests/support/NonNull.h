#pragma once

// A null check for test scenes that stops the run at once.

#include <cstdio>
#include <cstdlib>

// The pointer, which must be set: a null stops the test run at once (and tells the compiler so).
template <class T>
T* NN(T* p) {
    if (p == nullptr) {
        std::fputs("unexpected null pointer in a test scene\n", stderr);
        std::abort();
    }
    return p;
}
