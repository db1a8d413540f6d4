// POSIX side of the keyboard: the terminal in raw mode for one key, the way
// the DOS run time waits on the BIOS keyboard (flush, then read one key).
#include "host/host_keyboard.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <iterator>

namespace korvelin {

namespace {

// The mode to restore, reachable from a signal handler (tcsetattr is
// async-signal-safe).
struct termios saved_mode;
volatile sig_atomic_t mode_saved = 0;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void RestoreMode() {
  if (mode_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
}

// A signal that ends the process during the wait first gives the terminal its
// mode back, then ends the process as the signal would have.
void RestoreAndEnd(int signal_number) {
  RestoreMode();
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void Pause(int milliseconds) {
  if (milliseconds <= 0) return;
  struct timespec left = {milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

void WaitForOneKey(int pause_ms) {
  if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) {
    Pause(pause_ms);
    return;
  }
  mode_saved = 1;

  // Install the handlers only for signals that would end the process; an
  // ignored one (Ctrl-C during a run) stays ignored.
  struct sigaction previous[std::size(kEndingSignals)];
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], nullptr, &previous[i]);
    if (previous[i].sa_handler == SIG_DFL) {
      struct sigaction restore = {};
      restore.sa_handler = RestoreAndEnd;
      sigemptyset(&restore.sa_mask);
      sigaction(kEndingSignals[i], &restore, nullptr);
    }
  }

  // Echo off already during the pause, so that keys typed then do not show;
  // then one key, unechoed, without line editing; Ctrl-C is a key like any
  // other. TCSAFLUSH discards everything typed before the wait.
  struct termios quiet = saved_mode;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  Pause(pause_ms);
  struct termios raw = saved_mode;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) {
    unsigned char key;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    // The rest of a key that sends several bytes (an arrow key) is part of
    // the same key press.
    tcflush(STDIN_FILENO, TCIFLUSH);
  }

  RestoreMode();
  mode_saved = 0;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &previous[i], nullptr);
  }
}

}  // namespace korvelin
