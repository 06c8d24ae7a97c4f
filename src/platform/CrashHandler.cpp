/*
 * Records crashes as a pending report file that a later start picks up with TakePendingReport and
 * renames to a bugreport file. Three paths feed it: std::terminate and qFatal compose a full
 * report with Qt as usual, while fatal signals on Unix write only precomputed bytes with raw write
 * calls. RefreshSnapshot renders the prefix, the suffix with the device report, and the target
 * path into the idle one of two buffers and then flips Current, so Install, SetTexts and
 * SetDeviceReportProvider rebuild it whenever that content changes. ReportWritten keeps the abort
 * that follows terminate or qFatal from replacing the fuller report.
 */
#include "platform/CrashHandler.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <ctime>
#include <cstring>
#include <exception>
#include <typeinfo>

#if defined(Q_OS_UNIX)
#define ZEMO_SIGNAL_PATH 1
#include <fcntl.h>
#include <unistd.h>
#if defined(__GLIBC__) || defined(__APPLE__)
// Call stacks and demangling need execinfo and cxxabi; other Unix systems still get a signal
// report, with a note in place of the stack.
#define ZEMO_SIGNAL_BACKTRACE 1
#include <cxxabi.h>
#include <execinfo.h>
#endif
#endif

namespace {

const QString PendingName = QStringLiteral("crash-report-pending.txt");

// A fixed-size text the signal path can read while the UI thread renders
// the other one; Current flips only after a buffer is complete.
struct TSnapshotBuffer {
  // CopyInto cuts each text to this size, so an overlong prefix or suffix is shortened; Path keeps
  // one byte for its terminating zero.
  static constexpr size_t Size = 32 * 1024;
  char Prefix[Size];
  size_t PrefixLength = 0;
  char Suffix[Size];
  size_t SuffixLength = 0;
  char Path[4096];
};

struct TState {
  TCrashHandler::TConfig Config;
  TCrashHandler::TDeviceReportProvider Provider;
  TSnapshotBuffer Buffers[2];
  // Index of the complete buffer the signal path reads; RefreshSnapshot always writes the other
  // one.
  std::atomic<int> Current{0};
  std::atomic<bool> Installed{false};
  std::atomic<bool> ReportWritten{false};
  std::terminate_handler PreviousTerminate = nullptr;
  QtMessageHandler PreviousMessageHandler = nullptr;
#ifdef ZEMO_SIGNAL_PATH
  // Indexed by signal number; HavePrevious marks the slots holding an earlier action that
  // Uninstall restores.
  struct sigaction PreviousActions[NSIG];
  bool HavePrevious[NSIG] = {};
  stack_t AltStack{};
  char *AltStackMemory = nullptr;
#endif
};

TState &State()
{
  static TState *state = new TState;  // never freed: a signal may come at exit
  return *state;
}

#ifdef ZEMO_SIGNAL_PATH
const int HandledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
#endif

void CopyInto(char *target, size_t size, size_t &length, const QByteArray &text)
{
  // No terminating zero is written: the signal path writes exactly length bytes.
  length = std::min<size_t>(size, static_cast<size_t>(text.size()));
  std::memcpy(target, text.constData(), length);
}

QString DeviceReport()
{
  TState &s = State();
  return s.Provider ? s.Provider() : QString();
}

#ifdef ZEMO_SIGNAL_PATH
// --- async-signal-safe helpers ---------------------------------------------

void Put(int fd, const char *text, size_t length)
{
  // Continues after short writes; an error or a zero-byte write gives up quietly, as a handler
  // cannot do more.
  while (length > 0) {
    const ssize_t n = ::write(fd, text, length);
    if (n <= 0)
      return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

void Put(int fd, const char *text) { Put(fd, text, std::strlen(text)); }

// Digits of value, at least width of them, into buf; returns the length.
size_t Digits(char *buf, long long value, int width)
{
  char tmp[24];
  size_t n = 0;
  const bool negative = value < 0;
  // Taking the magnitude in unsigned arithmetic works even for the most negative value.
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 || n < static_cast<size_t>(width));
  size_t out = 0;
  if (negative)
    buf[out++] = '-';
  while (n > 0)
    buf[out++] = tmp[--n];
  return out;
}

// "yyyy-MM-dd HH:mm:ss UTC" from the epoch by arithmetic (no gmtime in a handler).
void PutUtc(int fd, long long epoch)
{
  long long days = epoch / 86400;
  long long rest = epoch % 86400;
  // Division truncates toward zero, so a negative epoch moves back one day: -1 gives days -1 and
  // rest 86399, that is 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
  days += 719468;
  // Traced for epoch 0: days 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, giving day 1,
  // month 1 and year 369 + 1600 + 1 = 1970.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  // The count runs from March, so January and February belong to the following year.
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char buf[64];
  size_t n = Digits(buf, year, 4);
  buf[n++] = '-';
  n += Digits(buf + n, month, 2);
  buf[n++] = '-';
  n += Digits(buf + n, day, 2);
  buf[n++] = ' ';
  n += Digits(buf + n, rest / 3600, 2);
  buf[n++] = ':';
  n += Digits(buf + n, rest % 3600 / 60, 2);
  buf[n++] = ':';
  n += Digits(buf + n, rest % 60, 2);
  Put(fd, buf, n);
  Put(fd, " UTC");
}

const char *SignalName(int sig)
{
  switch (sig) {
  case SIGSEGV: return "SIGSEGV";
  case SIGBUS: return "SIGBUS";
  case SIGILL: return "SIGILL";
  case SIGFPE: return "SIGFPE";
  case SIGABRT: return "SIGABRT";
  default: return "signal";
  }
}

const char *SignalText(int sig)
{
  switch (sig) {
  case SIGSEGV: return "invalid memory access";
  case SIGBUS: return "bus error";
  case SIGILL: return "illegal instruction";
  case SIGFPE: return "arithmetic error";
  case SIGABRT: return "the program was aborted";
  default: return "fatal signal";
  }
}

void OnSignal(int sig, siginfo_t *, void *)
{
  // Set once the handler starts writing, so a fault inside it skips straight to the default
  // action.
  static volatile std::sig_atomic_t inHandler = 0;
  TState &s = State();
  // A report already written by terminate or qFatal (which end in abort),
  // or a crash inside this handler: leave the file alone.
  if (inHandler == 0 && !s.ReportWritten.load()) {
    inHandler = 1;
    // Uses only the snapshot's precomputed path; O_TRUNC replaces any older pending report, and
    // the file is readable by its owner only.
    const TSnapshotBuffer &b = s.Buffers[s.Current.load()];
    const int fd = ::open(b.Path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      TCrashHandler::WriteSignalReport(fd, sig);
      ::close(fd);
    }
  }
  // Let the system do what it does with this signal (core dump, exit code).
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}
#endif

[[noreturn]] void OnTerminate()
{
  QString exceptionClass = QStringLiteral("unhandled exception");
  QString message = QStringLiteral("std::terminate was called");
  // Without a current exception, as after a direct std::terminate call, the default texts stay.
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception &e) {
      // The mangled name is kept unless demangling succeeds; __cxa_demangle's buffer comes from
      // malloc, hence free, which also accepts the null of a failure.
      exceptionClass = QString::fromLatin1(typeid(e).name());
#ifdef ZEMO_SIGNAL_BACKTRACE
      int status = -1;
      char *name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
      if (status == 0 && name != nullptr)
        exceptionClass = QString::fromLocal8Bit(name);
      std::free(name);
#endif
      message = QString::fromLocal8Bit(e.what());
    } catch (...) {
      message = QStringLiteral("an exception of unknown type");
    }
  }
  TCrashHandler::WritePendingReport(TCrashHandler::ComposeReport(exceptionClass, message, 1));
  // abort raises SIGABRT; when the write above succeeded, OnSignal sees ReportWritten and leaves
  // that file alone.
  std::abort();
}

void OnMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
  TState &s = State();
  if (type == QtFatalMsg && !s.ReportWritten.load())
    TCrashHandler::WritePendingReport(TCrashHandler::ComposeReport(QStringLiteral("qFatal"), text, 1));
  // Qt hands out its default handler as the previous one, so there always is one.
  if (s.PreviousMessageHandler != nullptr)
    s.PreviousMessageHandler(type, context, text);
}

} // namespace

void TCrashHandler::Install(const TConfig &config)
{
  TState &s = State();
  // Installing again first restores the earlier handlers, so the saved ones never point back at
  // OnTerminate or OnMessage.
  if (s.Installed.load())
    Uninstall();
  s.Config = config;
  s.ReportWritten = false;
  // The snapshot is complete before any handler goes live, so an early signal still finds a valid
  // buffer.
  RefreshSnapshot();
  s.PreviousTerminate = std::set_terminate(OnTerminate);
  s.PreviousMessageHandler = qInstallMessageHandler(OnMessage);
#ifdef ZEMO_SIGNAL_PATH
  if (config.InstallSignalHandlers) {
#ifdef ZEMO_SIGNAL_BACKTRACE
    void *warmUp[4];
    // The first backtrace call may load libraries and allocate; doing it here keeps that out of
    // the signal handler.
    backtrace(warmUp, 4);
#endif
    if (s.AltStackMemory == nullptr) {
      // An alternate stack lets the handler run after a stack overflow; it is allocated once and
      // reused on every later install.
      const size_t size = std::max<size_t>(SIGSTKSZ, 64 * 1024);
      s.AltStackMemory = new char[size];
      s.AltStack.ss_sp = s.AltStackMemory;
      s.AltStack.ss_size = size;
      s.AltStack.ss_flags = 0;
    }
    sigaltstack(&s.AltStack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    // SA_RESETHAND restores the default action on entry, so a second fault inside the handler ends
    // the process instead of re-entering it.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int sig : HandledSignals)
      s.HavePrevious[sig] = sigaction(sig, &action, &s.PreviousActions[sig]) == 0;
  }
#endif
  s.Installed = true;
}

void TCrashHandler::Uninstall()
{
  TState &s = State();
  if (!s.Installed.load())
    return;
  std::set_terminate(s.PreviousTerminate);
  qInstallMessageHandler(s.PreviousMessageHandler);
#ifdef ZEMO_SIGNAL_PATH
  for (const int sig : HandledSignals) {
    if (s.HavePrevious[sig])
      sigaction(sig, &s.PreviousActions[sig], nullptr);
    s.HavePrevious[sig] = false;
  }
#endif
  // The provider is dropped, but the current snapshot keeps the last device report until the next
  // RefreshSnapshot.
  s.Provider = nullptr;
  s.Installed = false;
}

bool TCrashHandler::IsInstalled()
{
  return State().Installed.load();
}

void TCrashHandler::SetTexts(const TCrashTexts &texts)
{
  State().Config.Texts = texts;
  RefreshSnapshot();
}

void TCrashHandler::SetDeviceReportProvider(TDeviceReportProvider provider)
{
  State().Provider = std::move(provider);
  RefreshSnapshot();
}

void TCrashHandler::RefreshSnapshot()
{
  TState &s = State();
  // Builds the buffer the signal path is not reading and flips Current only at the end, so a
  // signal during the rebuild sees the old, complete snapshot.
  const int next = 1 - s.Current.load();
  TSnapshotBuffer &b = s.Buffers[next];
  CopyInto(b.Prefix, sizeof b.Prefix, b.PrefixLength,
           TCrashReport::Prefix(s.Config.Texts, s.Config.Version, s.Config.Revision).toUtf8());
  CopyInto(b.Suffix, sizeof b.Suffix, b.SuffixLength, TCrashReport::Suffix(DeviceReport()).toUtf8());
  const QByteArray path = QFile::encodeName(PendingReportFile(s.Config.ReportFolder));
  // Cut one byte short to leave room for the terminating zero open() needs.
  const size_t pathLength = std::min<size_t>(sizeof b.Path - 1, static_cast<size_t>(path.size()));
  std::memcpy(b.Path, path.constData(), pathLength);
  b.Path[pathLength] = '\0';
  s.Current = next;
}

QString TCrashHandler::ComposeReport(const QString &exceptionClass, const QString &message, int skipFrames)
{
  const TState &s = State();
  TCrashInfo info;
  info.ExceptionClass = exceptionClass;
  info.ExceptionMessage = message;
  info.Stack = TCrashReport::CaptureStack(1 + skipFrames);
  info.DeviceReport = DeviceReport();
  info.Time = QDateTime::currentDateTimeUtc();
  return TCrashReport::Compose(s.Config.Texts, s.Config.Version, s.Config.Revision, info);
}

bool TCrashHandler::WritePendingReport(const QString &report)
{
  TState &s = State();
  // mkpath also succeeds for an existing folder; an empty folder setting means no report is
  // written.
  if (s.Config.ReportFolder.isEmpty() || !QDir().mkpath(s.Config.ReportFolder))
    return false;
  QFile file(PendingReportFile(s.Config.ReportFolder));
  const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) &&
                  file.write(report.toUtf8()) >= 0 && file.flush();
  file.close();
  if (ok)
    s.ReportWritten = true;
  return ok;
}

QString TCrashHandler::PendingReportFile(const QString &folder)
{
  return QDir(folder).filePath(PendingName);
}

bool TCrashHandler::TakePendingReport(const QString &folder, QString &report, QString &keptAs)
{
  const QString pending = PendingReportFile(folder);
  QFile file(pending);
  if (!file.exists() || !file.open(QIODevice::ReadOnly))
    return false;
  // A damaged report is still worth showing; never read an absurd amount.
  report = QString::fromUtf8(file.read(4 * 1024 * 1024));
  const QDateTime when = QFileInfo(pending).lastModified();
  file.close();
  // Named bugreport-yyyyMMdd-HHmmss after the file's modification time, with -1, -2 and so on
  // appended while a name is taken.
  const QString stem = QStringLiteral("bugreport-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  keptAs = QDir(folder).filePath(stem + QStringLiteral(".txt"));
  for (int n = 1; QFileInfo::exists(keptAs); ++n)
    keptAs = QDir(folder).filePath(stem + QStringLiteral("-%1.txt").arg(n));
  // When the rename fails the file is removed and keptAs cleared; the text is still returned and
  // the result is true.
  if (!QFile::rename(pending, keptAs)) {
    // Never show the same report at every start.
    QFile::remove(pending);
    keptAs.clear();
  }
  return true;
}

void TCrashHandler::WriteSignalReport(int fd, int sig)
{
#ifdef ZEMO_SIGNAL_PATH
  const TState &s = State();
  // Only fixed buffers, write calls and arithmetic are used here, since this runs inside the
  // signal handler.
  const TSnapshotBuffer &b = s.Buffers[s.Current.load()];
  Put(fd, b.Prefix, b.PrefixLength);
  Put(fd, "date/time         : ");
  PutUtc(fd, static_cast<long long>(::time(nullptr)));
  Put(fd, "\nexception class   : signal ");
  Put(fd, SignalName(sig));
  Put(fd, "\nexception message : ");
  Put(fd, SignalText(sig));
  Put(fd, "\n\ncall stack:\n");
#ifdef ZEMO_SIGNAL_BACKTRACE
  void *frames[64];
  const int count = backtrace(frames, 64);
  // Writes the symbols straight to the descriptor without the heap allocation that
  // backtrace_symbols makes.
  backtrace_symbols_fd(frames, count, fd);
#else
  Put(fd, "  (the call stack is not available on this platform)\n");
#endif
  Put(fd, b.Suffix, b.SuffixLength);
#else
  // Without the signal path nothing is written.
  Q_UNUSED(fd);
  Q_UNUSED(sig);
#endif
}
