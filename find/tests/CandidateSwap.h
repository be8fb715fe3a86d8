// The finder's test point, defined for a test program (include this in one
// of its source files only): the candidate at one path is swapped, once,
// for something else right before the checksum opens it. Walks that may
// block run in a child that an alarm ends.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>

namespace findtest {

struct CandidateSwap {
  std::string path;  // as the checksum is given it
  std::function<bool(const std::string&)> make;  // puts the swapped-in entry at path
  bool done = false, failed = false;
};
inline CandidateSwap g_swap;

inline void Arm(const std::string& path, std::function<bool(const std::string&)> make) {
  g_swap.path = path;
  g_swap.make = std::move(make);
  g_swap.done = false;
  g_swap.failed = false;
}

// What a candidate of the right size may turn into between the walk's look
// and the open: each would block the walk, or feed it for ever, if opened
// as the file it was.
struct SwappedIn {
  const char* what;
  bool (*make)(const std::string& path);
};
inline const SwappedIn kSwappedIn[] = {
    {"a FIFO", [](const std::string& path) { return ::unlink(path.c_str()) == 0 && ::mkfifo(path.c_str(), 0600) == 0; }},
    {"a link to /dev/zero",
     [](const std::string& path) { return ::unlink(path.c_str()) == 0 && ::symlink("/dev/zero", path.c_str()) == 0; }},
};

// Runs `walk` in a child and returns what it returned, or "blocked" when the
// child had to be ended. The alarm only guards against a hang; nothing is timed.
inline std::string InBoundedChild(const std::function<std::string()>& walk) {
  int report[2];
  if (::pipe(report) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no child";
  if (child == 0) {
    ::close(report[0]);
    ::alarm(60);
    const std::string result = walk();
    const bool sent = ::write(report[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(report[1]);
  std::string result;
  char buffer[512];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(n));
  ::close(report[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return "lost the child";
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? "blocked" : "ended by a signal";
  return result;
}

}  // namespace findtest

extern "C" void MvrFindTestBeforeOpen(const char* path) {
  findtest::CandidateSwap& swap = findtest::g_swap;
  if (swap.done || swap.path != path) return;
  swap.done = true;
  swap.failed = !swap.make(swap.path);
}
