// Bodies run on threads of their own, all released at once, with the thread call of the
// platform: CreateThread on Windows (the engine's own threads are made so), std::thread here.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <vector>

#ifndef _WIN32
#include <thread>
#endif

#ifdef _WIN32
inline DWORD WINAPI RunThreadBody(LPVOID body) {
    (*static_cast<std::function<void()>*>(body))();
    return 0;
}
#endif

// Returns once every body has ended; none begins its work before all threads have started.
inline void RunTogether(const std::vector<std::function<void()>>& bodies) {
    std::atomic<int> arrived{0};
    const int count = int(bodies.size());
    std::vector<std::function<void()>> gated;
    for (const auto& body : bodies) {
        gated.push_back([&arrived, count, &body] {
            arrived.fetch_add(1);
            while (arrived.load() < count) {
                Sleep(0);
            }
            body();
        });
    }
#ifdef _WIN32
    std::vector<HANDLE> threads;
    for (auto& body : gated) {
        threads.push_back(CreateThread(nullptr, 0, RunThreadBody, &body, 0, nullptr));
    }
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
#else
    std::vector<std::thread> threads;
    for (auto& body : gated) {
        threads.emplace_back(body);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
#endif
}
