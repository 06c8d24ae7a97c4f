#include "app/GTfraLanguage.h"

#include "app/GTForm.h"
#include "app/GTLanguageList.h"
#include "app/Translation.h"

#include <QBitmap>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>

namespace {

QPixmap LoadFlag(const QString &file)
{
  QPixmap flag(file);
  if (!flag.isNull() && QFileInfo(file).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
    flag.setMask(flag.createMaskFromColor(Qt::red));
  return flag;
}

} // namespace

TGTfraLanguage::TGTfraLanguage(TTranslation *translation, TGTLanguageList *list, QWidget *parent)
  : QFrame(parent)
  , FTranslation(translation)
  , FList(list)
  , FCombo(new QComboBox(this))
{
  setObjectName(QStringLiteral("GTfraLanguage"));
  FCombo->setObjectName(QStringLiteral("cmbLanguage"));
  FCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  FCombo->setIconSize(QSize(22, 14));
  // The names are already in the current language; a window translating
  // its components must not take them for English texts.
  TGTFormCore::NeverTranslate(FCombo);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FCombo);

  FList->SetInstalledOnly(FInstalledOnly);
  FList->Rebuild();
  FShowFlags = FList->Count() > 1;
  Fill();

  connect(FCombo, &QComboBox::activated, this, &TGTfraLanguage::LanguageChosen);
  // Names follow the language, whoever switched it.
  connect(FTranslation, &TTranslation::LanguageChanged, this, &TGTfraLanguage::Refill);
}

void TGTfraLanguage::SetInstalledOnly(bool value)
{
  if (FInstalledOnly == value)
    return;
  FInstalledOnly = value;
  Refill();
}

void TGTfraLanguage::SetShowFlags(bool value)
{
  if (FShowFlags == value)
    return;
  FShowFlags = value;
  Fill();
}

void TGTfraLanguage::Refill()
{
  FList->SetInstalledOnly(FInstalledOnly);
  FList->Rebuild();
  Fill();
}

void TGTfraLanguage::Fill()
{
  FFilling = true;
  FCombo->clear();
  const QStringList names = FList->Names();
  const QStringList codes = FList->Codes();
  for (qsizetype i = 0; i < names.size(); ++i) {
    QIcon icon;
    if (FShowFlags) {
      const QString file = FTranslation->FlagFile(codes.at(i));
      if (!file.isEmpty())
        icon = QIcon(LoadFlag(file));
    }
    FCombo->addItem(icon, names.at(i), codes.at(i));
  }
  FCombo->setCurrentIndex(IndexOfSpokenLanguage());
  FFilling = false;
}

// The item of the language the program speaks now: the code asked for, else
// its language ("de" for "de_AT"); a code without a catalogue is spoken in
// English. Never some other first item: the box must not claim a language
// the windows do not show.
int TGTfraLanguage::IndexOfSpokenLanguage() const
{
  const QString current = FTranslation->CurrentLanguage();
  const QString spoken = FTranslation->CurrentCatalogue().isEmpty() ? QStringLiteral("en") : current;
  for (const QString &code : {spoken, spoken.left(2)}) {
    const int index = FCombo->findData(code);
    if (index >= 0)
      return index;
  }
  for (int i = 0; i < FCombo->count(); ++i) {
    if (FCombo->itemData(i).toString().left(2) == spoken.left(2))
      return i;
  }
  return -1;
}

QString TGTfraLanguage::SelectedName() const
{
  return FCombo->currentText();
}

QString TGTfraLanguage::SelectedCode() const
{
  return FCombo->currentData().toString();
}

void TGTfraLanguage::SetSelectedName(const QString &name)
{
  const int index = FCombo->findText(name);
  if (index >= 0)
    FCombo->setCurrentIndex(index);
}

void TGTfraLanguage::SetSelectedCode(const QString &code)
{
  SetSelectedName(FList->NameOfCode(code));
}

void TGTfraLanguage::LanguageChosen(int index)
{
  if (FFilling || index < 0)
    return;
  const QString code = FCombo->itemData(index).toString();
  emit OnGTBeforeLanguageChange(FTranslation->CurrentLanguage());
  FTranslation->SwitchTo(code);  // refills the box through LanguageChanged
  emit OnGTLanguageChanged(code);
}
