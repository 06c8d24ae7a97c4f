/*
 * Checks a PLC program image before any transfer. ReadPlcImageHead checks the size and the leading
 * marker, and reads the project and resource names, putting any problem into the head instead of
 * failing. ConfirmPlcImage turns that head into one prompt: the problem, a warning for an empty
 * image, or a confirmation naming project and resource. It returns true only when the user chose
 * Ok.
 */
#include "PlcImage.h"

#include "platform/UserPrompts.h"

#include <QCoreApplication>
#include <QFile>

namespace {
// The texts belong to the transfer's own catalogue context.
struct TTexts {
  Q_DECLARE_TR_FUNCTIONS(TLinkJob)
};

// Characters up to the first NUL.
QString FieldText(const QByteArray &field)
{
  // With no NUL the whole field is taken.
  const qsizetype end = field.indexOf('\0');
  return QString::fromLatin1(end < 0 ? field : field.left(end));
}
} // namespace

TPlcImageHead ReadPlcImageHead(const QString &fileName)
{
  TPlcImageHead head;
  // Each failure returns the head with only Problem set, so callers test Problem and never an
  // error code.
  const auto problem = [&head](const QString &text) {
    head.Problem = text;
    return head;
  };
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return problem(TTexts::tr("Transferfile read error (1)"));
  const qint64 size = file.size();
  // The size must be at least the minimum and a whole multiple of the unit: 16384 passes, while
  // 16400 fails because 16400 % 256 is 16.
  if (size < PlcImageMinimumSize || size % PlcImageSizeUnit != 0)
    return problem(TTexts::tr("Transferfile has wrong filesize"));
  const QByteArray marker = file.read(2);
  if (marker.size() != 2)
    return problem(TTexts::tr("Transferfile read error (1)"));
  const auto b0 = static_cast<unsigned char>(marker[0]);
  const auto b1 = static_cast<unsigned char>(marker[1]);
  // An empty image ends the check here; its project and resource stay empty.
  if (b0 == 0xFF && b1 == 0xFF) {
    head.Empty = true;
    return head;
  }
  if (b0 != 0x8F && b1 != 0xB3)
    return problem(TTexts::tr("Transferfile not binary PLC"));
  // These two bytes are skipped; only a short read matters.
  if (file.read(2).size() != 2)
    return problem(TTexts::tr("Transferfile read error (2)"));
  // Project and resource are fixed 32-byte fields, each cut at its first NUL by FieldText.
  const QByteArray project = file.read(32);
  if (project.size() != 32)
    return problem(TTexts::tr("Transferfile read error (3)"));
  const QByteArray resource = file.read(32);
  if (resource.size() != 32)
    return problem(TTexts::tr("Transferfile read error (4)"));
  head.Project = FieldText(project);
  head.Resource = FieldText(resource);
  return head;
}

bool ConfirmPlcImage(const QString &fileName, IUserPrompts &prompts)
{
  const TPlcImageHead head = ReadPlcImageHead(fileName);
  // A problem is only shown, never asked about, and counts as refusal.
  if (!head.Problem.isEmpty()) {
    prompts.Information(head.Problem);
    return false;
  }
  const QList<TPromptButton> buttons{TPromptButton::Ok, TPromptButton::Cancel};
  // Clearing the program is asked as a warning, not as a plain confirmation.
  if (head.Empty)
    return prompts.Question(TTexts::tr("Empty binary file!\r\nAre you really shure to clear PLC program on ZEMO?"), buttons,
                            TPromptKind::Warning)
        == TPromptButton::Ok;
  return prompts.Question(TTexts::tr("Project: %1\r\nResource: %2\r\nAre you shure to transfer this program to ZEMO?")
                              .arg(head.Project, head.Resource),
                          buttons, TPromptKind::Confirmation)
      == TPromptButton::Ok;
}
