/*
 * Builds the language toolbar around the language selector; when the selector reports a new
 * language code, the code is written to the Language setting.
 */
#include "app/main/LanguageBar.h"

#include "app/AppContext.h"
#include "app/GTfraLanguage.h"
#include "platform/AppParams.h"

#include <QComboBox>

TLanguageBar::TLanguageBar(TAppContext &app, QWidget *parent)
  : QToolBar(QString::fromLatin1(QT_TR_NOOP("Language")), parent)
  , FApp(app)
  , FSelector(new TGTfraLanguage(&app.Translation(), &app.Languages(), this))
{
  setObjectName(QStringLiteral("LanguageBar"));
  // Flags show only when the selector's own default and the LanguageFlags setting both allow them.
  FSelector->SetShowFlags(FSelector->ShowFlags() && FApp.Params().LanguageFlags());
  FSelector->cmbLanguage()->setToolTip(QString::fromLatin1(QT_TR_NOOP("Language of the program")));
  addWidget(FSelector);
  connect(FSelector, &TGTfraLanguage::OnGTLanguageChanged, this,
          [this](const QString &code) { FApp.Params().SetLanguage(code); });
}
