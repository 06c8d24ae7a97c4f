#pragma once
// Asks the update source whether a newer version of the program exists.
//
// The source is a small JSON manifest:
//   { "version": "1.4.0",
//     "notes": { "en": "What is new ...", "de": "Was neu ist ..." },
//     "download": "https://example.com/zemovt/",
//     "sha256": "<64 hex digits: the SHA-256 of the package>" }
// The check reads it, compares its version with the running one and hands
// back the notes in the wanted language with the download page. It never
// downloads or starts a package: the user fetches it from the download page
// and can compare its SHA-256 with the one shown.
//
// Whatever the source sends is untrusted: the answer is read up to a fixed
// size, the whole check has one deadline, and a manifest fetched without
// encryption is marked so, since anybody on the way could have written it.
//
// Everything runs on the event loop; the answer comes by signal.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

enum class TUpdateOutcome {
  UpToDate,        // the manifest's version is not newer than ours
  NewerAvailable,  // a newer version: notes, download page and checksum are set
  NotConfigured,   // no update source in the settings
  NetworkError,    // the manifest could not be fetched
  NotWebAddress,   // the update source is no http(s) address (a local file, say)
  TimedOut,        // no whole answer within the check's deadline
  BadManifest,     // not a manifest: not JSON, a field missing or of the wrong kind
  BadChecksum,     // the "sha256" field is not 64 hexadecimal digits
};

struct TUpdateResult {
  TUpdateOutcome Outcome = TUpdateOutcome::NetworkError;
  QVersionNumber Running;
  QVersionNumber Latest;
  // In the language asked for, else English, else the first given.
  QString Notes;
  QUrl DownloadPage;
  QString Sha256;
  // The manifest came over plain http: its notes, page and checksum may
  // have been changed on the way.
  bool Unencrypted = false;
  // What went wrong, for the message (network error text, field name).
  QString Detail;
};

class TUpdateCheck : public QObject {
  Q_OBJECT
public:
  // Larger answers are no manifest; nothing beyond this is kept in memory.
  static constexpr qint64 MaxManifestBytes = 1024 * 1024;
  // The whole check, connecting and a slow server included.
  static constexpr int DefaultDeadlineMs = 15000;

  explicit TUpdateCheck(QObject *parent = nullptr);
  ~TUpdateCheck() override;

  // Starts a check of the manifest at url against the running version;
  // language as "de_DE" or "de". An empty url ends at once (queued) with
  // NotConfigured. A check under way is abandoned for the new one.
  void Start(const QString &url, const QVersionNumber &running, const QString &language);
  bool IsRunning() const { return FReply != nullptr; }
  // Abandons a check under way; no answer follows.
  void Cancel();
  // For tests that must not wait the full deadline for a slow server.
  void SetDeadlineMs(int ms) { FDeadlineMs = ms; }

  // The manifest's meaning, apart from the fetching (also for tests).
  static TUpdateResult Evaluate(const QByteArray &manifest, const QVersionNumber &running, const QString &language);

signals:
  void Finished(const TUpdateResult &result);

private:
  void ReplyFinished();
  void DeadlinePassed();
  void TooLarge();
  void Finish(TUpdateResult result);
  void EndLater(TUpdateResult result);

  QNetworkAccessManager *FNetwork;
  QNetworkReply *FReply = nullptr;
  QTimer *FDeadline;
  int FDeadlineMs = DefaultDeadlineMs;
  QByteArray FBody;
  bool FTooLarge = false;
  QVersionNumber FRunning;
  QString FLanguage;
};

Q_DECLARE_METATYPE(TUpdateResult)
