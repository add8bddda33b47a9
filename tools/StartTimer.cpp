// Drives the start-up benchmark: starts each program in turn and times it from its start to
// its first shown window, once that window answers a message (so the program has finished
// starting and waits in its message loop); then closes it.
//   start_timer.exe ROUNDS PROGRAM...
// Prints one line a round: the milliseconds of each program, in the order given. The order of
// the starts alternates from round to round, so no program always starts just after another.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
  DWORD processId;
  HWND window;
};

BOOL CALLBACK FindShownWindow(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD processId = 0;
  GetWindowThreadProcessId(hwnd, &processId);
  if (processId != search->processId || !IsWindowVisible(hwnd)) return TRUE;
  search->window = hwnd;
  return FALSE;
}

double Now() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return count.QuadPart * 1000.0 / frequency.QuadPart;
}

// Milliseconds from the start to the shown, answering window; negative when the program
// failed to start, ended first or took longer than 30 s, and then says why on stderr.
double TimeStart(const std::wstring& program) {
  const std::wstring folder = program.substr(0, program.find_last_of(L'\\') + 1);
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const double start = Now();
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &process)) {
    std::fprintf(stderr, "%ls: not started, error %lu\n", program.c_str(), GetLastError());
    return -1;
  }
  Search search{process.dwProcessId, nullptr};
  double elapsed = -1;
  // The wait on the process is the poll interval, 1 ms, and notices a program that ends.
  while (Now() - start < 30000 && WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT) {
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
    if (!search.window) continue;
    DWORD_PTR result;
    if (SendMessageTimeoutW(search.window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result)) elapsed = Now() - start;
    break;
  }
  DWORD code = STILL_ACTIVE;
  if (elapsed < 0 && GetExitCodeProcess(process.hProcess, &code))
    std::fprintf(stderr, "%ls: %s, exit code %lu\n", program.c_str(),
                 search.window ? "its window did not answer" : "no window shown", code);
  if (search.window) PostMessageW(search.window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return elapsed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: start_timer.exe ROUNDS PROGRAM...\n", stderr);
    return 2;
  }
  const int rounds = _wtoi(argv[1]);
  const std::vector<std::wstring> programs(argv + 2, argv + argc);
  const int count = static_cast<int>(programs.size());
  for (int round = 0; round < rounds; ++round) {
    std::vector<double> times(programs.size());
    for (int i = 0; i < count; ++i) {
      const int which = round % 2 ? count - 1 - i : i;
      // A start that fails once, rarely, while Wine is busy gets a second chance, said on stderr.
      times[which] = TimeStart(programs[which]);
      if (times[which] < 0) times[which] = TimeStart(programs[which]);
      if (times[which] < 0) {
        std::fprintf(stderr, "program %d did not show a window\n", which + 1);
        return 1;
      }
    }
    for (double time : times) std::printf("%.2f ", time);
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}
