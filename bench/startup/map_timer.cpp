// map_timer: how long a window program takes from exec to its first window on
// the screen.
//
//   map_timer [--timeout SECONDS] [--mapped NAME]... PROGRAM [ARGUMENT]...
//
// Connects to $DISPLAY, asks for SubstructureNotify on the root window, then
// starts PROGRAM and waits for the MapNotify of its first top-level window
// (override-redirect windows such as menus and tool tips are ignored, and so
// is a window whose _NET_WM_PID names another process). The clock starts in
// the child just before exec and stops when the MapNotify is read. Prints the
// milliseconds on the first line of standard output, then "cpu-ms N": the
// processor time the program's live threads had used by then (from
// /proc/<pid>/task/*/schedstat; less noisy than the wall clock on a busy
// machine, and -1 where the kernel does not report it); for each --mapped NAME
// it then prints "NAME mapped" or "NAME not-mapped", read from the program's
// /proc/<pid>/maps at that moment (NAME is matched against the start of each
// mapped file's name, so "libcurl" matches libcurl.so.4.8.0). Then the program
// gets SIGTERM (SIGKILL if it is still there after five seconds) and is
// reaped. The program's standard output goes to standard error, so that the
// figures stay alone on standard output.
//
// Exit code 0 on a measurement, 1 when the program could not be started,
// ended or timed out before mapping a window, 2 on a usage or X error. Meant
// for a display that nothing else is using.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Options {
  double timeoutSeconds = 30;
  std::vector<std::string> mappedNames;
  char** command = nullptr;  // PROGRAM and its arguments, null-terminated
};

[[noreturn]] void Usage() {
  std::fprintf(stderr, "usage: map_timer [--timeout SECONDS] [--mapped NAME]... PROGRAM [ARGUMENT]...\n");
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  int at = 1;
  while (at < argc && argv[at][0] == '-') {
    const std::string option = argv[at];
    if (option == "--") {
      ++at;
      break;
    }
    if (at + 1 >= argc) Usage();
    if (option == "--timeout") {
      char* end = nullptr;
      options.timeoutSeconds = std::strtod(argv[at + 1], &end);
      if (*end != '\0' || !(options.timeoutSeconds > 0)) Usage();
    } else if (option == "--mapped") {
      options.mappedNames.emplace_back(argv[at + 1]);
    } else {
      Usage();
    }
    at += 2;
  }
  if (at >= argc) Usage();
  options.command = argv + at;
  return options;
}

double Seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9; }

timespec Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

// Reads exactly `size` bytes unless end of file comes first; returns the count.
size_t ReadFully(int fd, void* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, static_cast<char*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A window belongs to `pid` unless its _NET_WM_PID says otherwise; a window
// without the property is taken as the program's (the display is its own).
bool BelongsTo(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom, pid_t pid) {
  if (pidAtom == XCB_ATOM_NONE) return true;
  const auto cookie = xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, cookie, nullptr), &std::free);
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return true;
  uint32_t value = 0;
  std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
  return value == static_cast<uint32_t>(pid);
}

// Whether any file mapped into `pid` has a name starting with `name`.
bool IsMapped(pid_t pid, const std::string& name) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const size_t slash = line.rfind('/');
    if (slash != std::string::npos && line.compare(slash + 1, name.size(), name) == 0) return true;
  }
  return false;
}

// Processor time in milliseconds used so far by the threads of `pid`, or -1.
double CpuMilliseconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  struct CloseFolder {
    void operator()(DIR* folder) const { closedir(folder); }
  };
  std::unique_ptr<DIR, CloseFolder> folder(opendir(tasks.c_str()));
  if (!folder) return -1;
  double nanoseconds = 0;
  bool any = false;
  while (const dirent* entry = readdir(folder.get())) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    unsigned long long onCpu = 0;
    if (stat >> onCpu) {
      nanoseconds += static_cast<double>(onCpu);
      any = true;
    }
  }
  return any ? nanoseconds / 1e6 : -1;
}

// SIGTERM, then SIGKILL if the program has not ended within five seconds.
void EndProgram(pid_t pid) {
  kill(pid, SIGTERM);
  const double deadline = Seconds(Now()) + 5;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Seconds(Now()) > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    usleep(10000);
  }
}

// Starts the program with its start time written to `timePipe` just before
// exec; if exec fails, errno follows the time and the child ends with 127.
pid_t StartProgram(char** command, int timePipe[2]) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Child: only async-signal-safe calls from here on.
  close(timePipe[0]);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  (void)!write(timePipe[1], &start, sizeof start);
  execvp(command[0], command);
  const int error = errno;
  (void)!write(timePipe[1], &error, sizeof error);
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);

  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "map_timer: cannot connect to the X display\n");
    return 2;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) {
    std::fprintf(stderr, "map_timer: the display has no screen %d\n", screenNumber);
    return 2;
  }
  const xcb_window_t root = screens.data->root;
  const xcb_atom_t pidAtom = InternAtom(connection, "_NET_WM_PID");

  // Selected and confirmed before the program starts, so no map is missed.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
      xcb_request_check(connection,
                        xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask)),
      &std::free);
  if (error) {
    std::fprintf(stderr, "map_timer: cannot watch the root window (X error %d)\n", error->error_code);
    return 2;
  }
  const int xFd = xcb_get_file_descriptor(connection);
  fcntl(xFd, F_SETFD, fcntl(xFd, F_GETFD) | FD_CLOEXEC);  // the program gets no share of it

  int timePipe[2];
  if (pipe2(timePipe, O_CLOEXEC) != 0) {
    std::perror("map_timer: pipe");
    return 2;
  }
  const pid_t pid = StartProgram(options.command, timePipe);
  if (pid < 0) {
    std::perror("map_timer: fork");
    return 2;
  }
  close(timePipe[1]);
  timespec start{};
  const bool started = ReadFully(timePipe[0], &start, sizeof start) == sizeof start;
  int execError = 0;
  const bool execFailed = ReadFully(timePipe[0], &execError, sizeof execError) == sizeof execError;
  close(timePipe[0]);
  if (!started || execFailed) {
    std::fprintf(stderr, "map_timer: cannot start %s: %s\n", options.command[0],
                 execFailed ? std::strerror(execError) : "no start time");
    waitpid(pid, nullptr, 0);
    return 1;
  }

  const double deadline = Seconds(start) + options.timeoutSeconds;
  double mappedAt = -1;
  while (mappedAt < 0) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const timespec seen = Now();
      std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
      if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      if (map->override_redirect) continue;
      if (!BelongsTo(connection, map->window, pidAtom, pid)) continue;
      mappedAt = Seconds(seen);
      break;
    }
    if (mappedAt >= 0) break;
    if (xcb_connection_has_error(connection)) {
      std::fprintf(stderr, "map_timer: lost the X connection\n");
      EndProgram(pid);
      return 2;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "map_timer: %s ended before mapping a window\n", options.command[0]);
      return 1;
    }
    if (Seconds(Now()) > deadline) {
      std::fprintf(stderr, "map_timer: %s mapped no window within %g s\n", options.command[0],
                   options.timeoutSeconds);
      EndProgram(pid);
      return 1;
    }
    pollfd wait{xFd, POLLIN, 0};
    poll(&wait, 1, 50);
  }

  const double cpuMilliseconds = CpuMilliseconds(pid);
  std::vector<bool> mapped;
  for (const std::string& name : options.mappedNames) mapped.push_back(IsMapped(pid, name));
  EndProgram(pid);
  xcb_disconnect(connection);

  std::printf("%.1f\n", (mappedAt - Seconds(start)) * 1000.0);
  std::printf("cpu-ms %.1f\n", cpuMilliseconds);
  for (size_t i = 0; i < mapped.size(); ++i) {
    std::printf("%s %s\n", options.mappedNames[i].c_str(), mapped[i] ? "mapped" : "not-mapped");
  }
  return 0;
}
