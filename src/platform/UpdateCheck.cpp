/*
 * Fetches the update manifest over http(s), bounds its size and time, and turns it into a
 * TUpdateResult through Evaluate. Start checks the address, sends a GET and arms the one-shot
 * deadline. readyRead gathers the body in FBody up to one byte past the limit. An overlong
 * Content-Length or body calls TooLarge, which aborts the reply. Whichever comes first,
 * ReplyFinished or DeadlinePassed, clears FReply and reports through Finish. Start begins with
 * Cancel, so only one reply is followed at a time.
 */
#include "platform/UpdateCheck.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {

TUpdateResult Failure(TUpdateOutcome outcome, const QVersionNumber &running, const QString &detail)
{
  TUpdateResult result;
  result.Outcome = outcome;
  result.Running = running;
  result.Detail = detail;
  return result;
}

// "1.4", "1.4.0" or "1.4.0-beta": the numbers count; anything else is no version.
QVersionNumber ParseVersion(const QString &text)
{
  // Up to four numeric parts with an optional suffix. "1.4.0-beta" passes and QVersionNumber reads
  // it as 1.4.0. "v1.4" or "1.2.3.4.5" fail and give a null version, which Evaluate reports as
  // BadManifest.
  static const QRegularExpression form(QStringLiteral("^\\d+(\\.\\d+){0,3}([-+][0-9A-Za-z.-]*)?$"));
  if (!form.match(text.trimmed()).hasMatch())
    return QVersionNumber();
  return QVersionNumber::fromString(text.trimmed());
}

QString PickNotes(const QJsonObject &notes, const QString &language)
{
  // Example: "de-AT" becomes "de_AT" and is tried as "de_AT", then "de", then "en". The first key
  // that holds a string wins, else an empty string is returned.
  QString code = language;
  code.replace(QLatin1Char('-'), QLatin1Char('_'));
  QStringList wanted;
  if (!code.isEmpty())
    wanted << code;
  if (code.size() > 2)
    wanted << code.left(2);
  wanted << QStringLiteral("en");
  for (const QString &key : wanted) {
    if (notes.value(key).isString())
      return notes.value(key).toString();
  }
  return QString();
}

} // namespace

TUpdateCheck::TUpdateCheck(QObject *parent)
  : QObject(parent)
  , FNetwork(new QNetworkAccessManager(this))
  , FDeadline(new QTimer(this))
{
  qRegisterMetaType<TUpdateResult>();
  FDeadline->setSingleShot(true);
  connect(FDeadline, &QTimer::timeout, this, &TUpdateCheck::DeadlinePassed);
}

TUpdateCheck::~TUpdateCheck()
{
  Cancel();
}

void TUpdateCheck::Cancel()
{
  FDeadline->stop();
  if (FReply) {
    // FReply is cleared and this object's connections are removed before abort, since abort
    // finishes the reply; otherwise ReplyFinished would still report a check that was abandoned.
    QNetworkReply *reply = FReply;
    FReply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
  FBody.clear();
  FTooLarge = false;
}

// The first problem found decides the outcome, and Detail names it. The order is JSON, then
// version, then, only for a newer version, notes, download and sha256. An equal or older version
// is UpToDate even if the other fields are missing.
TUpdateResult TUpdateCheck::Evaluate(const QByteArray &manifest, const QVersionNumber &running, const QString &language)
{
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(manifest, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return Failure(TUpdateOutcome::BadManifest, running, QStringLiteral("JSON"));
  const QJsonObject object = document.object();

  const QVersionNumber latest = ParseVersion(object.value(QStringLiteral("version")).toString());
  if (latest.isNull())
    return Failure(TUpdateOutcome::BadManifest, running, QStringLiteral("version"));

  TUpdateResult result;
  result.Running = running;
  result.Latest = latest;
  // Example: running 1.4.0 against 1.3.9 gives a negative result, so UpToDate. Against 1.4.1 it is
  // positive and the remaining fields are checked.
  if (QVersionNumber::compare(latest, running) <= 0) {
    result.Outcome = TUpdateOutcome::UpToDate;
    return result;
  }

  // A newer version: everything the user needs to fetch it must be sound.
  const QJsonValue notes = object.value(QStringLiteral("notes"));
  if (!notes.isObject())
    return Failure(TUpdateOutcome::BadManifest, running, QStringLiteral("notes"));
  // StrictMode makes an address with disallowed characters invalid instead of mending it, so
  // isValid below refuses it.
  const QUrl download(object.value(QStringLiteral("download")).toString(), QUrl::StrictMode);
  const QString scheme = download.scheme().toLower();
  // Only a web page is offered to the browser, never a local file or a program.
  if (!download.isValid() || download.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
    return Failure(TUpdateOutcome::BadManifest, running, QStringLiteral("download"));
  const QJsonValue sha = object.value(QStringLiteral("sha256"));
  // The whole text and nothing else: "$" alone would let a final line feed through.
  static const QRegularExpression hex64(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{64}")));
  if (!sha.isString() || !hex64.match(sha.toString()).hasMatch())
    return Failure(TUpdateOutcome::BadChecksum, running, QStringLiteral("sha256"));

  result.Outcome = TUpdateOutcome::NewerAvailable;
  result.Notes = PickNotes(notes.toObject(), language);
  if (result.Notes.isEmpty()) {
    // Notes in some other language are better than none.
    const QJsonObject all = notes.toObject();
    // QJsonObject iterates its keys in sorted order, so this takes the alphabetically first
    // non-empty string value. Non-string values give an empty string, and the loop moves on.
    for (auto it = all.begin(); it != all.end() && result.Notes.isEmpty(); ++it)
      result.Notes = it.value().toString();
  }
  result.DownloadPage = download;
  result.Sha256 = sha.toString().toLower();
  return result;
}

void TUpdateCheck::Start(const QString &url, const QVersionNumber &running, const QString &language)
{
  Cancel();
  FRunning = running;
  FLanguage = language;
  const QUrl source(url.trimmed());
  if (url.trimmed().isEmpty()) {
    EndLater(Failure(TUpdateOutcome::NotConfigured, running, QString()));
    return;
  }
  const QString scheme = source.scheme().toLower();
  if (!source.isValid() || source.host().isEmpty()
      || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
    EndLater(Failure(TUpdateOutcome::NotWebAddress, running, url.trimmed()));
    return;
  }
  QNetworkRequest request(source);
  request.setTransferTimeout(FDeadlineMs);
  // Never from https down to http on the way.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  FReply = FNetwork->get(request);
  // Qt would otherwise buffer whatever the server sends.
  FReply->setReadBufferSize(MaxManifestBytes + 1);
  connect(FReply, &QNetworkReply::metaDataChanged, this, [this] {
    const QVariant length = FReply ? FReply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
    if (length.isValid() && length.toLongLong() > MaxManifestBytes)
      TooLarge();
  });
  connect(FReply, &QNetworkReply::readyRead, this, [this] {
    if (!FReply)
      return;
    // Reads only what fills FBody to MaxManifestBytes + 1. With 1048000 bytes held, at most 577
    // more are taken, and reaching 1048577 calls TooLarge.
    FBody += FReply->read(MaxManifestBytes + 1 - FBody.size());
    if (FBody.size() > MaxManifestBytes)
      TooLarge();
  });
  connect(FReply, &QNetworkReply::finished, this, &TUpdateCheck::ReplyFinished);
  FDeadline->start(FDeadlineMs);
}

void TUpdateCheck::TooLarge()
{
  // The flag is set before abort, so ReplyFinished reports the size rather than the cancellation
  // that abort leaves.
  FTooLarge = true;
  if (FReply)
    FReply->abort(); // finishes the reply, which ends the check
}

void TUpdateCheck::ReplyFinished()
{
  // Taking FReply and stopping the timer first gives one report per check: a later call finds no
  // reply and returns.
  QNetworkReply *reply = FReply;
  FReply = nullptr;
  FDeadline->stop();
  if (reply == nullptr)
    return;
  reply->disconnect(this);
  reply->deleteLater();
  if (!FTooLarge && reply->error() == QNetworkReply::NoError)
    FBody += reply->read(MaxManifestBytes + 1 - FBody.size());
  const QByteArray body = FBody;
  // Bytes still waiting after this read mean the answer went past the limit, even when FBody did
  // not.
  const bool tooLarge = FTooLarge || body.size() > MaxManifestBytes || reply->bytesAvailable() > 0;
  FBody.clear();
  FTooLarge = false;
  if (tooLarge) {
    Finish(Failure(TUpdateOutcome::BadManifest, FRunning, QStringLiteral("size")));
    return;
  }
  // Size is tested first because TooLarge's abort also leaves a cancelled reply. A timeout reports
  // the deadline in seconds, 15 for 15000 ms.
  if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
    Finish(Failure(TUpdateOutcome::TimedOut, FRunning, QString::number(FDeadlineMs / 1000)));
    return;
  }
  if (reply->error() != QNetworkReply::NoError) {
    Finish(Failure(TUpdateOutcome::NetworkError, FRunning, reply->errorString()));
    return;
  }
  TUpdateResult result = Evaluate(body, FRunning, FLanguage);
  // The reply's address after redirects decides. The redirect policy keeps an https start from
  // ending on http.
  result.Unencrypted = reply->url().scheme().toLower() != QLatin1String("https");
  Finish(result);
}

void TUpdateCheck::DeadlinePassed()
{
  if (!FReply)
    return;
  Cancel();
  Finish(Failure(TUpdateOutcome::TimedOut, FRunning, QString::number(FDeadlineMs / 1000)));
}

void TUpdateCheck::EndLater(TUpdateResult result)
{
  QTimer::singleShot(0, this, [this, result] { Finish(result); });
}

void TUpdateCheck::Finish(TUpdateResult result)
{
  emit Finished(result);
}
