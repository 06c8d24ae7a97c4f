/*
 * Builds the plain-text bug report and what carries it: the fixed dialog texts with their
 * translation, the report's three parts, the call stack, the saved file and the mailto draft. A
 * report is Prefix (title, version, revision, operating system), then Middle (time, exception
 * class and message, stack frames), then Suffix (device report), with each line a label padded to
 * one column. Compose joins the three parts for normal code, while Prefix and Suffix stand alone
 * so they can be rendered ahead of a failure. WriteReportFile and MailUrl take the finished text,
 * and MailUrl names the saved file when it shortens the body.
 */
#include "platform/CrashReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrlQuery>

#if defined(__GLIBC__) || defined(__APPLE__)
// Only glibc and Apple systems get the stack walker and demangler; elsewhere CaptureStack returns
// the single unavailable line.
#define ZEMO_HAVE_BACKTRACE 1
#include <cxxabi.h>
#include <execinfo.h>
#include <cstdlib>
#endif

namespace {

// Looks the text up in the "TCrashTexts" context; with no translation loaded, Qt returns the
// source text unchanged.
QString Tr(const char *text)
{
  return QCoreApplication::translate("TCrashTexts", text);
}

// No label is longer than 17 characters, so none is cut and every colon lands in one column:
// "version" (7 characters) gets 11 blanks after it.
QString Line(const char *label, const QString &value)
{
  // Labels padded to one column, like the device report below them.
  return QString::fromLatin1(label).leftJustified(18) + QStringLiteral(": ") + value + QLatin1Char('\n');
}

#ifdef ZEMO_HAVE_BACKTRACE
// "prog(_ZN3Foo3barEv+0x1c) [0x...]" -> "prog(Foo::bar()+0x1c) [0x...]"
QString Demangled(const char *symbol)
{
  QString line = QString::fromLocal8Bit(symbol);
  const qsizetype open = line.indexOf(QLatin1Char('('));
  const qsizetype plus = line.indexOf(QLatin1Char('+'), open);
  // No '(' or '+', or nothing between them as in "prog(+0x1c)", means there is no symbol name to
  // demangle, so the line is kept as it is.
  if (open < 0 || plus < 0 || plus == open + 1)
    return line;
  const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLocal8Bit();
  int status = -1;
  // With a null buffer the demangler allocates its result with malloc, which is why it is freed
  // below. A status other than 0, such as for a plain unmangled name, leaves the line unchanged.
  char *name = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
  if (status == 0 && name != nullptr)
    line = line.left(open + 1) + QString::fromLocal8Bit(name) + line.mid(plus);
  // free(nullptr) does nothing, so this runs on every path.
  std::free(name);
  return line;
}
#endif

} // namespace

TCrashTexts TCrashTexts::Untranslated()
{
  TCrashTexts t;
  t.Title = QStringLiteral("QUOR ZEMO VT");
  t.ErrorOccurred = QStringLiteral(QT_TR_NOOP("An error occurred in the application."));
  t.Frozen = QStringLiteral(QT_TR_NOOP("The application seems to be frozen."));
  t.CorruptModule = QStringLiteral(QT_TR_NOOP("The file \"%modname%\" seems to be corrupt!"));
  t.SendButton = QStringLiteral(QT_TR_NOOP("send bug report"));
  t.SaveButton = QStringLiteral(QT_TR_NOOP("save bug report"));
  t.PrintButton = QStringLiteral(QT_TR_NOOP("print bug report"));
  t.ShowButton = QStringLiteral(QT_TR_NOOP("show bug report"));
  t.ContinueButton = QStringLiteral(QT_TR_NOOP("continue application"));
  t.RestartButton = QStringLiteral(QT_TR_NOOP("restart application"));
  t.CloseButton = QStringLiteral(QT_TR_NOOP("close application"));
  t.OkButton = QStringLiteral(QT_TR_NOOP("&OK"));
  t.DetailsButton = QStringLiteral(QT_TR_NOOP("&Details"));
  t.Information = QStringLiteral(QT_TR_NOOP("Information"));
  t.PleaseWait = QStringLiteral(QT_TR_NOOP("Please wait a moment..."));
  t.MailSubject = QStringLiteral("[QUOR ZEMO VT] bug report: %exceptMsg%");
  t.MailBody = QStringLiteral("%bugReport%");
  t.Progress = {QStringLiteral(QT_TR_NOOP("Sending bug report...")),
                QStringLiteral(QT_TR_NOOP("Preparing attachments...")),
                QStringLiteral(QT_TR_NOOP("Searching for mail server...")),
                QStringLiteral(QT_TR_NOOP("Connecting to server...")),
                QStringLiteral(QT_TR_NOOP("Authentication...")),
                QStringLiteral(QT_TR_NOOP("Sending mail...")),
                QStringLiteral(QT_TR_NOOP("Setting fields...")),
                QStringLiteral(QT_TR_NOOP("Sending attachments...")),
                QStringLiteral(QT_TR_NOOP("Finalizing..."))};
  t.SendFailed = QStringLiteral(QT_TR_NOOP("Sorry, sending the bug report didn't work."));
  return t;
}

TCrashTexts TCrashTexts::Translated()
{
  TCrashTexts t = Untranslated();
  // Each text's English source, as UTF-8, is the lookup key, so the catalogue must hold exactly
  // the strings set by Untranslated().
  for (QString *text : {&t.Title, &t.ErrorOccurred, &t.Frozen, &t.CorruptModule, &t.SendButton,
                        &t.SaveButton, &t.PrintButton, &t.ShowButton, &t.ContinueButton,
                        &t.RestartButton, &t.CloseButton, &t.OkButton, &t.DetailsButton,
                        &t.Information, &t.PleaseWait, &t.SendFailed})
    *text = Tr(text->toUtf8().constData());
  for (QString &text : t.Progress)
    text = Tr(text.toUtf8().constData());
  return t;
}

QString TCrashReport::Prefix(const TCrashTexts &texts, const QString &version, int revision)
{
  QString s = texts.Title + QLatin1Char('\n') + texts.ErrorOccurred + QStringLiteral("\n\n");
  s += Line("version", version);
  s += Line("revision", QString::number(revision));
  s += Line("operating system", QSysInfo::prettyProductName() + QStringLiteral(" (") +
                                    QSysInfo::currentCpuArchitecture() + QLatin1Char(')'));
  return s;
}

QString TCrashReport::Suffix(const QString &deviceReport)
{
  QString report = deviceReport;
  // The device report may use CR LF; the report itself uses LF only, and MailUrl turns every line
  // end into CR LF later.
  report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return QStringLiteral("\nextended ZEMO information (ZemoInfo):\n") + report + QLatin1Char('\n');
}

QString TCrashReport::Middle(const TCrashInfo &info)
{
  // The time is converted to UTC whatever zone Time carries, so the line does not depend on the
  // machine's time zone.
  QString s = Line("date/time", info.Time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC"));
  s += Line("exception class", info.ExceptionClass);
  s += Line("exception message", info.ExceptionMessage);
  s += QStringLiteral("\ncall stack:\n");
  for (const QString &frame : info.Stack)
    s += QStringLiteral("  ") + frame + QLatin1Char('\n');
  return s;
}

QString TCrashReport::Compose(const TCrashTexts &texts, const QString &version, int revision, const TCrashInfo &info)
{
  return Prefix(texts, version, revision) + Middle(info) + Suffix(info.DeviceReport);
}

QString TCrashReport::StackUnavailableText()
{
  return QStringLiteral("(the call stack is not available on this platform)");
}

QStringList TCrashReport::CaptureStack(int skip)
{
  QStringList lines;
#ifdef ZEMO_HAVE_BACKTRACE
  void *frames[64];
  // At most 64 frames are taken; a deeper stack loses its outermost frames.
  const int count = backtrace(frames, 64);
  // backtrace_symbols returns one malloc'd block holding both the array and the strings, so one
  // free below releases it all.
  char **symbols = backtrace_symbols(frames, count);
  if (symbols == nullptr)
    return {StackUnavailableText()};
  // Frame 0 is CaptureStack itself, so lines start at 1 + skip: with skip = 2 the first line is
  // frame 3.
  for (int i = 1 + skip; i < count; ++i)
    lines << Demangled(symbols[i]);
  std::free(symbols);
#else
  Q_UNUSED(skip);
  lines << StackUnavailableText();
#endif
  return lines;
}

QString TCrashReport::WriteReportFile(const QString &folder, const QString &report, QString *error)
{
  // mkpath also succeeds when the folder already exists; only a failure to create it ends here
  // with an empty name.
  if (!QDir().mkpath(folder)) {
    if (error != nullptr)
      *error = QDir::toNativeSeparators(folder) + QStringLiteral(" does not exists!");
    return QString();
  }
  // The stamp is local time to the second, so a second report within the same second gets "-1",
  // then "-2" and so on, instead of overwriting the first.
  const QString stem = QStringLiteral("bugreport-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString name = QDir(folder).filePath(stem + QStringLiteral(".txt"));
  for (int n = 1; QFileInfo::exists(name); ++n)
    name = QDir(folder).filePath(stem + QStringLiteral("-%1.txt").arg(n));
  QFile file(name);
  // A failed open, write or flush returns an empty name, with the file's error text in *error when
  // it is given.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(report.toUtf8()) < 0 || !file.flush()) {
    if (error != nullptr)
      *error = file.errorString();
    return QString();
  }
  return name;
}

QUrl TCrashReport::MailUrl(const QString &address, const TCrashTexts &texts, const QString &exceptMsg,
                           const QString &report, const QString &savedFile, int maxBodyChars)
{
  QString body = report;
  // Example: a 2000-character report with maxBodyChars 1500 keeps its first 1500 characters, then
  // "[...]", then the sentence naming the saved file when there is one. A report of 1500
  // characters or fewer goes whole.
  if (body.size() > maxBodyChars) {
    body = body.left(maxBodyChars) + QStringLiteral("\n[...]\n");
    if (!savedFile.isEmpty())
      body += QStringLiteral("The complete report is in ") + QDir::toNativeSeparators(savedFile) +
              QStringLiteral(" - please attach it.\n");
  }
  QString subject = texts.MailSubject;
  // simplified() turns line breaks and runs of blanks into single spaces, so a multi-line message
  // gives a one-line subject.
  subject.replace(QStringLiteral("%exceptMsg%"), exceptMsg.simplified());
  QString mailBody = texts.MailBody;
  mailBody.replace(QStringLiteral("%bugReport%"), body);
  // Mail programs expect CR LF in a mailto body.
  mailBody.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  mailBody.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));

  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(address);
  QUrlQuery query;
  // Fully encoded so that '&', '=', '+' and '#' in the report survive.
  query.addQueryItem(QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(subject)));
  query.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(mailBody)));
  url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
  return url;
}
