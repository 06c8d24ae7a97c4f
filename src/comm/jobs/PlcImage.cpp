#include "PlcImage.h"

#include "platform/UserPrompts.h"

#include <QCoreApplication>
#include <QFile>

namespace {
QString Tr(const char *text) { return QCoreApplication::translate("TLinkJob", text); }

// Characters up to the first NUL.
QString FieldText(const QByteArray &field)
{
  const qsizetype end = field.indexOf('\0');
  return QString::fromLatin1(end < 0 ? field : field.left(end));
}
} // namespace

TPlcImageHead ReadPlcImageHead(const QString &fileName)
{
  TPlcImageHead head;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    head.Problem = Tr("Transferfile read error (1)");
    return head;
  }
  const qint64 size = file.size();
  if (size < PlcImageMinimumSize || size % PlcImageSizeUnit != 0) {
    head.Problem = Tr("Transferfile has wrong filesize");
    return head;
  }
  const QByteArray marker = file.read(2);
  if (marker.size() != 2) {
    head.Problem = Tr("Transferfile read error (1)");
    return head;
  }
  const auto b0 = static_cast<unsigned char>(marker[0]);
  const auto b1 = static_cast<unsigned char>(marker[1]);
  if (b0 == 0xFF && b1 == 0xFF) {
    head.Empty = true;
    return head;
  }
  if (b0 != 0x8F && b1 != 0xB3) {
    head.Problem = Tr("Transferfile not binary PLC");
    return head;
  }
  if (file.read(2).size() != 2) {
    head.Problem = Tr("Transferfile read error (2)");
    return head;
  }
  const QByteArray project = file.read(32);
  if (project.size() != 32) {
    head.Problem = Tr("Transferfile read error (3)");
    return head;
  }
  const QByteArray resource = file.read(32);
  if (resource.size() != 32) {
    head.Problem = Tr("Transferfile read error (4)");
    return head;
  }
  head.Project = FieldText(project);
  head.Resource = FieldText(resource);
  return head;
}

bool ConfirmPlcImage(const QString &fileName, IUserPrompts &prompts)
{
  const TPlcImageHead head = ReadPlcImageHead(fileName);
  if (!head.Problem.isEmpty()) {
    prompts.Information(head.Problem);
    return false;
  }
  const QList<TPromptButton> buttons{TPromptButton::Ok, TPromptButton::Cancel};
  if (head.Empty)
    return prompts.Question(Tr("Empty binary file!\r\nAre you really shure to clear PLC program on ZEMO?"), buttons,
                            TPromptKind::Warning)
        == TPromptButton::Ok;
  return prompts.Question(Tr("Project: %1\r\nResource: %2\r\nAre you shure to transfer this program to ZEMO?")
                              .arg(head.Project, head.Resource),
                          buttons, TPromptKind::Confirmation)
      == TPromptButton::Ok;
}
