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
  static const QRegularExpression form(QStringLiteral("^\\d+(\\.\\d+){0,3}([-+][0-9A-Za-z.-]*)?$"));
  if (!form.match(text.trimmed()).hasMatch())
    return QVersionNumber();
  return QVersionNumber::fromString(text.trimmed());
}

QString PickNotes(const QJsonObject &notes, const QString &language)
{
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
{
  qRegisterMetaType<TUpdateResult>();
}

TUpdateCheck::~TUpdateCheck()
{
  if (FReply) {
    FReply->disconnect(this);
    FReply->abort();
    FReply->deleteLater();
  }
}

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
  if (QVersionNumber::compare(latest, running) <= 0) {
    result.Outcome = TUpdateOutcome::UpToDate;
    return result;
  }

  // A newer version: everything the user needs to fetch it must be sound.
  const QJsonValue notes = object.value(QStringLiteral("notes"));
  if (!notes.isObject())
    return Failure(TUpdateOutcome::BadManifest, running, QStringLiteral("notes"));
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
    for (auto it = all.begin(); it != all.end() && result.Notes.isEmpty(); ++it)
      result.Notes = it.value().toString();
  }
  result.DownloadPage = download;
  result.Sha256 = sha.toString().toLower();
  return result;
}

void TUpdateCheck::Start(const QString &url, const QVersionNumber &running, const QString &language)
{
  if (FReply) {
    FReply->disconnect(this);
    FReply->abort();
    FReply->deleteLater();
    FReply = nullptr;
  }
  FRunning = running;
  FLanguage = language;
  const QUrl source(url.trimmed());
  if (url.trimmed().isEmpty()) {
    const TUpdateResult result = Failure(TUpdateOutcome::NotConfigured, running, QString());
    QTimer::singleShot(0, this, [this, result] { emit Finished(result); });
    return;
  }
  const QString scheme = source.scheme().toLower();
  if (!source.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
    const TUpdateResult result = Failure(TUpdateOutcome::NetworkError, running, url.trimmed());
    QTimer::singleShot(0, this, [this, result] { emit Finished(result); });
    return;
  }
  QNetworkRequest request(source);
  request.setTransferTimeout(TransferTimeoutMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  FReply = FNetwork->get(request);
  connect(FReply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
    if (received > MaxManifestBytes && FReply)
      FReply->abort();
  });
  connect(FReply, &QNetworkReply::finished, this, &TUpdateCheck::ReplyFinished);
}

void TUpdateCheck::ReplyFinished()
{
  QNetworkReply *reply = FReply;
  FReply = nullptr;
  if (reply == nullptr)
    return;
  reply->deleteLater();
  const QByteArray body = reply->read(MaxManifestBytes + 1);
  if (body.size() > MaxManifestBytes || reply->bytesAvailable() > 0) {
    Finish(Failure(TUpdateOutcome::BadManifest, FRunning, QStringLiteral("size")));
    return;
  }
  if (reply->error() == QNetworkReply::OperationCanceledError && body.size() >= MaxManifestBytes) {
    Finish(Failure(TUpdateOutcome::BadManifest, FRunning, QStringLiteral("size")));
    return;
  }
  if (reply->error() != QNetworkReply::NoError) {
    Finish(Failure(TUpdateOutcome::NetworkError, FRunning, reply->errorString()));
    return;
  }
  Finish(Evaluate(body, FRunning, FLanguage));
}

void TUpdateCheck::Finish(TUpdateResult result)
{
  emit Finished(result);
}
