// The update check against a real HTTP server on the loopback address.
#include "platform/UpdateCheck.h"

#include "LocalHttpServer.h"
#include "QtPrinters.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// 64 characters, all hex digits: the length and alphabet that the checksum cases below accept or
// break.
const QByteArray Sha = QByteArray(64, 'a');
// Every case is chosen relative to 1.2.0; Result.Running must echo this value back.
const QVersionNumber Running(1, 2, 0);

// Version, checksum and download link are pasted into the JSON text raw. A case can therefore pass
// text that is not a number, or a JSON escape such as \n, straight through to the parser.
QByteArray Manifest(const QByteArray &version, const QByteArray &sha = Sha,
                    const QByteArray &download = "https://example.com/zemovt/download.html")
{
  return "{ \"version\": \"" + version + "\", \"notes\": { \"en\": \"Faster scope.\", \"de\": \"Schnelleres Oszilloskop.\" },"
         " \"download\": \"" + download + "\", \"sha256\": \"" + sha + "\" }";
}

class UpdateCheckTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Server.Listen());
    // Finished is the only way a result arrives; Run waits on the optional that this lambda fills.
    QObject::connect(&Check, &TUpdateCheck::Finished, [this](const TUpdateResult &r) { Result = r; });
  }

  // Resets Result first, so the previous case's answer cannot satisfy the wait. On a timeout it
  // returns a default-constructed result, so the expectations fail instead of throwing on an empty
  // optional.
  TUpdateResult Run(const QString &url, const QString &language = QStringLiteral("en"))
  {
    Result.reset();
    Check.Start(url, Running, language);
    EXPECT_TRUE(WaitUntil([this] { return Result.has_value(); }, 15000));
    EXPECT_FALSE(Check.IsRunning());
    return Result.value_or(TUpdateResult{});
  }

  TLocalHttpServer Server;
  TUpdateCheck Check;
  std::optional<TUpdateResult> Result;
};

struct TCase {
  const char *Name;
  int Status;
  QByteArray Body;
  const char *Language;
  TUpdateOutcome Outcome;
  const char *Notes;
  const char *Detail;
};

TEST_F(UpdateCheckTest, AnswersEveryKindOfManifest)
{
  // 1.10.0 counts as newer than 1.2.0, so versions are compared number by number, not as text.
  // de_DE selects the German notes while fr falls back to English. The \n and \nabc cases put a
  // JSON escape after the 64 characters, so a checksum carrying a line break is refused even when
  // the first 64 characters are valid.
  const TCase cases[] = {
    {"same version", 200, Manifest("1.2.0"), "en", TUpdateOutcome::UpToDate, "", ""},
    {"older version", 200, Manifest("1.1.9"), "de", TUpdateOutcome::UpToDate, "", ""},
    {"newer, German notes", 200, Manifest("1.10.0"), "de_DE", TUpdateOutcome::NewerAvailable, "Schnelleres Oszilloskop.", ""},
    {"newer, no French notes", 200, Manifest("2.0"), "fr", TUpdateOutcome::NewerAvailable, "Faster scope.", ""},
    {"not JSON", 200, "<html>moved</html>", "en", TUpdateOutcome::BadManifest, "", "JSON"},
    {"no version", 200, "{\"notes\":{}}", "en", TUpdateOutcome::BadManifest, "", "version"},
    {"version is words", 200, Manifest("latest"), "en", TUpdateOutcome::BadManifest, "", "version"},
    {"download is a local program", 200, Manifest("1.3.0", Sha, "file:///usr/bin/sh"), "en", TUpdateOutcome::BadManifest, "", "download"},
    {"checksum too short", 200, Manifest("1.3.0", "abc123"), "en", TUpdateOutcome::BadChecksum, "", "sha256"},
    {"checksum not hex", 200, Manifest("1.3.0", QByteArray(64, 'g')), "en", TUpdateOutcome::BadChecksum, "", "sha256"},
    {"checksum with a final line feed", 200, Manifest("1.3.0", Sha + "\\n"), "en", TUpdateOutcome::BadChecksum, "", "sha256"},
    {"checksum with a line feed and more", 200, Manifest("1.3.0", Sha + "\\nabc"), "en", TUpdateOutcome::BadChecksum, "", "sha256"},
    {"no manifest there", 404, "gone", "en", TUpdateOutcome::NetworkError, "", ""},
    {"far too large", 200, QByteArray(TUpdateCheck::MaxManifestBytes + 10, ' '), "en", TUpdateOutcome::BadManifest, "", "size"},
  };
  int n = 0;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own path (/m1.json, /m2.json, and so on), so the final request count
    // shows that every case made exactly one request.
    const QString path = QStringLiteral("/m%1.json").arg(++n);
    Server.SetAnswer(path, {c.Status, c.Body});
    const TUpdateResult r = Run(Server.Url(path), QString::fromLatin1(c.Language));
    // Outcomes are compared as int, so a failure prints numbers.
    EXPECT_EQ(int(r.Outcome), int(c.Outcome));
    EXPECT_EQ(r.Running, Running);
    if (c.Outcome == TUpdateOutcome::NewerAvailable) {
      EXPECT_EQ(r.Notes, QString::fromUtf8(c.Notes));
      EXPECT_EQ(r.DownloadPage, QUrl("https://example.com/zemovt/download.html"));
      EXPECT_EQ(r.Sha256, QString::fromLatin1(Sha));
      EXPECT_GT(r.Latest, Running);
      // The test server speaks plain http: the answer must say so.
      EXPECT_TRUE(r.Unencrypted);
    }
    // An empty Detail in a case means its detail text is not checked.
    if (*c.Detail)
      EXPECT_EQ(r.Detail, QString::fromLatin1(c.Detail));
  }
  EXPECT_EQ(Server.Requests(), n);
}

// The URL is taken while the server is listening, then the server is closed, so the connection is
// refused. The result must still explain why in Detail.
TEST_F(UpdateCheckTest, NoServerIsANetworkError)
{
  const QString url = Server.Url(QStringLiteral("/latest.json"));
  Server.Close();
  const TUpdateResult r = Run(url);
  EXPECT_EQ(int(r.Outcome), int(TUpdateOutcome::NetworkError));
  EXPECT_FALSE(r.Detail.isEmpty());
}

TEST_F(UpdateCheckTest, NoSourceIsNotConfiguredAndAsksNobody)
{
  // Both an empty and an all-blank address count as having no source.
  EXPECT_EQ(int(Run(QString()).Outcome), int(TUpdateOutcome::NotConfigured));
  EXPECT_EQ(int(Run(QStringLiteral("   ")).Outcome), int(TUpdateOutcome::NotConfigured));
  // Only web addresses are fetched, and a local file is not "unreachable".
  for (const char *url : {"file:///etc/passwd", "ftp://example.com/m.json", "https:///m.json"}) {
    SCOPED_TRACE(url);
    const TUpdateResult r = Run(QString::fromLatin1(url));
    EXPECT_EQ(int(r.Outcome), int(TUpdateOutcome::NotWebAddress));
    EXPECT_EQ(r.Detail, QString::fromLatin1(url));
  }
  // Zero requests shows that none of these addresses reached the server.
  EXPECT_EQ(Server.Requests(), 0);
}

// A server that sends without end is cut off at the size limit: nothing like
// the whole answer is read, whether or not it says how long it is.
TEST_F(UpdateCheckTest, AnEndlessAnswerIsCutOffAtTheLimit)
{
  // 128 MiB are streamed. BytesSent staying below 16 times MaxManifestBytes shows the reading
  // stopped near the limit, not after the whole answer had arrived.
  const qint64 huge = 128LL * 1024 * 1024;
  TLocalHttpServer::TAnswer endless;
  endless.StreamBytes = huge;
  Server.SetAnswer(QStringLiteral("/endless.json"), endless);
  const TUpdateResult r = Run(Server.Url(QStringLiteral("/endless.json")));
  EXPECT_EQ(int(r.Outcome), int(TUpdateOutcome::BadManifest));
  EXPECT_EQ(r.Detail, QStringLiteral("size"));
  EXPECT_LT(Server.BytesSent(), 16 * TUpdateCheck::MaxManifestBytes);
}

// One deadline for the whole check: a server that answers a byte now and
// then, or not at all, ends it just the same.
TEST_F(UpdateCheckTest, ASlowOrSilentServerEndsAtTheDeadline)
{
  // Set before Start, so both runs below end at 1.5 s. The silent server never answers at all, so
  // it can only end through this deadline.
  Check.SetDeadlineMs(1500);
  TLocalHttpServer::TAnswer slow{200, Manifest("1.3.0")};
  slow.TrickleMs = 100; // ~200 bytes: far past the deadline, though never idle for long
  Server.SetAnswer(QStringLiteral("/slow.json"), slow);
  TLocalHttpServer::TAnswer silent;
  silent.Silent = true;
  Server.SetAnswer(QStringLiteral("/silent.json"), silent);
  for (const char *path : {"/slow.json", "/silent.json"}) {
    SCOPED_TRACE(path);
    const TUpdateResult r = Run(Server.Url(QString::fromLatin1(path)));
    EXPECT_EQ(int(r.Outcome), int(TUpdateOutcome::TimedOut));
  }
}

TEST_F(UpdateCheckTest, CancelEndsWithoutAnAnswer)
{
  TLocalHttpServer::TAnswer silent;
  silent.Silent = true;
  Server.SetAnswer(QStringLiteral("/silent.json"), silent);
  Check.Start(Server.Url(QStringLiteral("/silent.json")), Running, QStringLiteral("en"));
  EXPECT_TRUE(Check.IsRunning());
  // Waiting for the request first makes Cancel stop a request the server has already received, not
  // a check that has not connected yet.
  EXPECT_TRUE(WaitUntil([this] { return Server.Requests() == 1; }, 5000));
  Check.Cancel();
  EXPECT_FALSE(Check.IsRunning());
  // Events are processed for 300 ms after Cancel to show that Finished is never emitted late.
  Pump(300);
  EXPECT_FALSE(Result.has_value());
}

} // namespace
