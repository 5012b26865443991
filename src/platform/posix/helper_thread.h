#pragma once
// The program's helper threads on this system (the log's read-ahead, the console's writer into
// a pipe): each started with every signal blocked, and handing work over through futex words
// that a side sleeps on only when it cannot go on.
#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace tolrep::posix {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

inline std::uint32_t* FutexWord(std::atomic<std::uint32_t>& word) {
  return reinterpret_cast<std::uint32_t*>(&word);
}

// Sleeps while word holds value, for at most wait (nullptr: as long as that takes); false when a
// signal cut the sleep short (EINTR).
inline bool FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t value,
                      const timespec* wait = nullptr) {
  return ::syscall(SYS_futex, FutexWord(word), FUTEX_WAIT_PRIVATE, value, wait, nullptr, 0) == 0 ||
         errno != EINTR;
}

// Wakes one sleeper on word.
inline void FutexWake(std::atomic<std::uint32_t>& word) {
  ::syscall(SYS_futex, FutexWord(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// Starts body(argument) on a thread of its own with a stack of stackBytes; false where no
// thread can be had. The thread takes no signal: handlers, and the interruptions they cause,
// stay with the other threads.
inline bool StartHelperThread(pthread_t& thread, void* (*body)(void*), void* argument,
                              std::size_t stackBytes) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  sigset_t all;
  sigfillset(&all);
  const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                       pthread_attr_setsigmask_np(&attributes, &all) == 0 &&
                       pthread_create(&thread, &attributes, body, argument) == 0;
  pthread_attr_destroy(&attributes);
  return started;
}

}  // namespace tolrep::posix
