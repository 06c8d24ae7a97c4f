// The port goes away in the middle of every kind of whole-set transfer: the
// job ends once, as failed, with the lost-link text and nothing else, and
// leaves no file (nor part of one) behind.

#include "QtPrinters.h"
#include "TransferFixture.h"

#include <QDir>

namespace {

const QString Lost = QStringLiteral("The link to the controller was lost.");

QByteArray Pattern(int size)
{
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i)
    b[i] = char((i * 7 + 3) & 0xFF);
  return b;
}

enum class TKind { TextLoad, TextSave, ParamReceive, ParamSend, PlcReceive, PlcSend };

class TransferLoss : public TransferFixture {};

TEST_F(TransferLoss, EveryTransferEndsOnceWithTheLostLinkText)
{
  struct TCase {
    const char *Name;
    TKind Kind;
    QByteArray Source; // the file sent; empty for downloads
  };
  QByteArray plc = Pattern(16384);
  plc[0] = char(0x8F);
  const QList<TCase> cases = {
      {"text load", TKind::TextLoad, {}},
      {"text save", TKind::TextSave, {}},
      {"parameter image receive", TKind::ParamReceive, {}},
      {"parameter image send", TKind::ParamSend, Pattern(4352)},
      {"PLC image receive", TKind::PlcReceive, {}},
      {"PLC image send", TKind::PlcSend, plc},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    ASSERT_TRUE(OpenAndConnect());
    const QString source = PathOf("source.txt");
    if (c.Kind == TKind::TextSave) {
      QByteArray text;
      for (int i = 0; i < TSimTransfer::LineCount; ++i)
        text += QByteArray::number(i % 100) + "\r\n";
      Write(source, text);
    } else if (!c.Source.isEmpty()) {
      Write(source, c.Source);
    }
    const QString target = PathOf("target.dat");
    QFile::remove(target);
    if (c.Kind == TKind::TextLoad) {
      // The controller prints its whole set at once; here only the first
      // part of it arrives before the line goes.
      Line->SetPlugged(false);
      QByteArray part;
      for (int i = 0; i < 400; ++i)
        part += QByteArray::number(i) + "\r\n";
      AnswerAfter("222", part);
    }

    // Once a good part of the transfer has crossed the line, the port goes.
    qint64 crossed = 0;
    bool lost = false;
    QObject ctx;
    auto count = [&](const QByteArray &bytes) {
      const TCommunicationState s = Engine->State();
      if (s != csBinaryTransmit && s != csSpecialAction)
        return;
      crossed += bytes.size();
      if (crossed > 1500 && !lost) {
        lost = true;
        QTimer::singleShot(0, Line->Port(), [this] { Line->Port()->Vanish(QStringLiteral("unplugged")); });
      }
    };
    QObject::connect(Line->Port(), &TMemoryPort::WrittenToPeer, &ctx, count);
    QObject::connect(Line->Port(), &TPort::BytesReceived, &ctx, count);

    TLinkJob *job = nullptr;
    switch (c.Kind) {
    case TKind::TextLoad: job = Engine->LoadParamsText(target); break;
    case TKind::TextSave: job = Engine->SaveParamsText(source); break;
    case TKind::ParamReceive: job = Engine->ReceiveParamBinary(target); break;
    case TKind::ParamSend: job = Engine->TransmitParamBinary(source); break;
    case TKind::PlcReceive: job = Engine->ReceivePLCBinary(target); break;
    case TKind::PlcSend: job = Engine->TransmitPLCBinary(source); break;
    }
    int ends = 0;
    bool ok = true;
    QString failure;
    QObject::connect(job, &TLinkJob::Finished, &ctx, [&](bool success, const QString &text) {
      ++ends;
      ok = success;
      failure = text;
    });
    ASSERT_TRUE(WaitUntil([&] { return ends > 0; }, 20000));
    Pump(50);
    EXPECT_TRUE(lost);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(failure, Lost);
    // Told once, as what it is.
    EXPECT_EQ(Prompts.Messages, QStringList{Lost});
    EXPECT_EQ(Engine->State(), csOffline);
    EXPECT_FALSE(Prompts.BusyVisible);
    // Neither the target nor a part of it is left.
    QStringList left = QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("test.ini"));
    left.removeAll(QStringLiteral("source.txt"));
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
  }
}

} // namespace
