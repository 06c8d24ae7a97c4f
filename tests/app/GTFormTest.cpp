/*
 * Checks the translating form base: a TGTForm window translates its program texts when it is
 * created and again at every language switch, while fields marked NeverTranslate keep what was
 * typed or reported. The fixture copies a German sample catalogue into the gettext folder layout
 * under a temporary folder and builds a TTranslation that searches only there. Each test switches
 * languages and reads the texts back through the TShown table, whose getters pull one text each
 * out of a TPinView. TearDown switches back to English, so later tests start in English.
 */
#include "AppTestSupport.h"
#include "QtPrinters.h"

#include "app/GTForm.h"
#include "app/Translation.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The German text the plain catalogue entry for "Open" yields. TPinView's label gets a different
// word, because its window's own context wins.
const QString Oeffnen = QString::fromUtf8("\xc3\x96" "ffnen");

// A window of the kind the editors are: texts of the program, and fields
// that hold what the user typed or the controller reported.
class TPinView : public TGTForm {
  Q_OBJECT
public:
  // The same few English words appear both as program texts and as field contents. Only the
  // NeverTranslate marks decide which of them follow the language.
  explicit TPinView(QWidget *parent = nullptr) : TGTForm(parent)
  {
    setWindowTitle(QStringLiteral("Options"));
    Lbl = new QLabel(QStringLiteral("Open"), this);
    Btn = new QPushButton(QStringLiteral("Save"), this);
    Btn->setToolTip(QStringLiteral("Connection"));
    FName = new QLineEdit(QStringLiteral("Open"), this);
    FName->setPlaceholderText(QStringLiteral("Save"));
    InfoLbl = new QLabel(QStringLiteral("Open"), this);
    // Only this label is marked, not its siblings.
    NeverTranslate(InfoLbl);
    Group = new QGroupBox(QStringLiteral("Connection"), this);
    DeviceFrame = new QFrame(Group);
    DeviceLbl = new QLabel(QStringLiteral("Save"), DeviceFrame);
    // The true flag extends the mark to the frame's children, so DeviceLbl keeps "Save" as well.
    NeverTranslate(DeviceFrame, true);
    Combo = new QComboBox(this);
    Combo->addItems({QStringLiteral("Save"), QStringLiteral("Options")});
    Tabs = new QTabWidget(this);
    Tabs->addTab(new QWidget, QStringLiteral("Options"));
    Act = new QAction(QStringLiteral("&Save"), this);
    // The call comes last, so every child exists when the first walk runs. A view created while
    // German is active therefore shows German at once.
    TranslateForm();
  }

  QLabel *Lbl;
  QPushButton *Btn;
  QLineEdit *FName;
  QLabel *InfoLbl;
  QGroupBox *Group;
  QFrame *DeviceFrame;
  QLabel *DeviceLbl;
  QComboBox *Combo;
  QTabWidget *Tabs;
  QAction *Act;
};

// One row per text the view shows: a name for failure messages, a getter, and the text expected in
// German and in English. Untranslated rows repeat the same text in both columns.
struct TShown {
  const char *What;
  std::function<QString(TPinView &)> Get;
  QString German;
  QString English;
};

const QList<TShown> &Texts()
{
  // The table is built once per process. Each getter takes the view as a parameter, so the same
  // rows serve every TPinView.
  static const QList<TShown> texts = {
    {"caption", [](TPinView &v) { return v.windowTitle(); }, QStringLiteral("Optionen"), QStringLiteral("Options")},
    // the window's own context wins over the plain entry
    {"label", [](TPinView &v) { return v.Lbl->text(); }, QStringLiteral("Aufklappen"), QStringLiteral("Open")},
    {"button", [](TPinView &v) { return v.Btn->text(); }, QStringLiteral("Speichern"), QStringLiteral("Save")},
    {"tool tip", [](TPinView &v) { return v.Btn->toolTip(); }, QStringLiteral("Verbindung"), QStringLiteral("Connection")},
    {"place-holder", [](TPinView &v) { return v.FName->placeholderText(); }, QStringLiteral("Speichern"), QStringLiteral("Save")},
    {"group title", [](TPinView &v) { return v.Group->title(); }, QStringLiteral("Verbindung"), QStringLiteral("Connection")},
    {"combo item", [](TPinView &v) { return v.Combo->itemText(1); }, QStringLiteral("Optionen"), QStringLiteral("Options")},
    {"tab", [](TPinView &v) { return v.Tabs->tabText(0); }, QStringLiteral("Optionen"), QStringLiteral("Options")},
    // user and device data stay as typed in every language
    {"typed name", [](TPinView &v) { return v.FName->text(); }, QStringLiteral("Open"), QStringLiteral("Open")},
    {"device info", [](TPinView &v) { return v.InfoLbl->text(); }, QStringLiteral("Open"), QStringLiteral("Open")},
    {"device frame", [](TPinView &v) { return v.DeviceLbl->text(); }, QStringLiteral("Save"), QStringLiteral("Save")},
  };
  return texts;
}

void ExpectLanguage(TPinView &view, bool german)
{
  // Every row is checked in a single language. A failing row is named, along with "(de)" or
  // "(en)".
  for (const TShown &t : Texts())
    EXPECT_EQ(t.Get(view), german ? t.German : t.English) << t.What << (german ? " (de)" : " (en)");
}

class GTFormFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(WriteFile(FDir.path() + QStringLiteral("/locale/de/LC_MESSAGES/zemovt.mo"), ReadFile(TestCatalogue("sample"))));
    // Only the temporary folder is searched, so the sample catalogue is the only German one
    // available.
    FTranslation = std::make_unique<TTranslation>(QStringList{FDir.path()});
  }
  void TearDown() override { FTranslation->SwitchTo(QStringLiteral("en")); }

  QTemporaryDir FDir;
  std::unique_ptr<TTranslation> FTranslation;
};

} // namespace

TEST_F(GTFormFixture, TranslatesAtCreationAndAtEveryLanguageChange)
{
  // German is switched on before the view exists, to test translation at creation.
  ASSERT_TRUE(FTranslation->SwitchTo(QStringLiteral("de")));
  TPinView view;
  int changes = 0;
  // The callback fires only on a switch, not at creation: after the first switch to English the
  // count is 1, not 2.
  view.SetOnLanguageChange([&](QWidget *sender) {
    EXPECT_EQ(sender, &view);
    ++changes;
  });
  ExpectLanguage(view, true);

  FTranslation->SwitchTo(QStringLiteral("en"));
  ExpectLanguage(view, false);
  EXPECT_EQ(changes, 1);

  // A regional German code counts as a switch of its own and still finds the German catalogue.
  FTranslation->SwitchTo(QStringLiteral("de_CH"));
  ExpectLanguage(view, true);
  EXPECT_EQ(changes, 2);
  // The action's tool tip follows its text instead of becoming a text of its own.
  EXPECT_EQ(view.Act->text(), QStringLiteral("&Save"));
  // The action's tool tip is its text without the mnemonic ampersand, in English here.
  EXPECT_EQ(view.Act->toolTip(), QStringLiteral("Save"));
}

TEST_F(GTFormFixture, TextSetByCodeBecomesTheNewEnglishText)
{
  TPinView view;
  ExpectLanguage(view, false);
  FTranslation->SwitchTo(QStringLiteral("de"));
  // A text set by code while German is active becomes the stored English source. A later switch to
  // German translates it again ("Optionen"), while a text missing from the catalogue stays as it
  // was set in both languages.
  view.Btn->setText(QStringLiteral("Options"));      // a text of the program, set later
  view.Lbl->setText(QStringLiteral("ZEMO4 / E1"));   // a composed text, not in the catalogue
  FTranslation->SwitchTo(QStringLiteral("en"));
  EXPECT_EQ(view.Btn->text(), QStringLiteral("Options"));
  EXPECT_EQ(view.Lbl->text(), QStringLiteral("ZEMO4 / E1"));
  FTranslation->SwitchTo(QStringLiteral("de"));
  EXPECT_EQ(view.Btn->text(), QStringLiteral("Optionen"));
  EXPECT_EQ(view.Lbl->text(), QStringLiteral("ZEMO4 / E1"));
  // UntranslatedText reads the stored source text of a widget's named property.
  EXPECT_EQ(TGTFormCore::UntranslatedText(view.Btn, "text"), QStringLiteral("Options"));
}

TEST_F(GTFormFixture, NestedFormsAndOtherWindowKinds)
{
  // A dialog and a main window are forms as well; a frame inside a window
  // translates with it, once.
  TGTMainWindow main;
  // The frame is a child of the main window. A count of one per switch shows it is translated
  // once, not once through the window and again on its own.
  auto *inner = new TGTFrame(&main);
  auto *label = new QLabel(QStringLiteral("Open"), inner);
  int innerChanges = 0;
  inner->SetOnLanguageChange([&](QWidget *) { ++innerChanges; });
  main.setCentralWidget(inner);
  // A separate dialog follows the switches too.
  TGTDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Options"));
  FTranslation->SwitchTo(QStringLiteral("de"));
  EXPECT_EQ(label->text(), Oeffnen);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Optionen"));
  EXPECT_EQ(innerChanges, 1);
  FTranslation->SwitchTo(QStringLiteral("en"));
  EXPECT_EQ(label->text(), QStringLiteral("Open"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
  EXPECT_EQ(innerChanges, 2);
}

// A window that sets its texts with tr() while German is spoken shows them
// in German before any walk sees them; they must still switch to English,
// also when code sets a German text later.
TEST_F(GTFormFixture, TextsSetInGermanFindTheirWayBackToEnglish)
{
  ASSERT_TRUE(FTranslation->SwitchTo(QStringLiteral("de")));
  TGTMainWindow main;
  auto *inner = new QWidget(&main);
  // The label's text is already German when it is created, before any walk has seen it. The switch
  // to English must map it back to "Open".
  auto *label = new QLabel(QCoreApplication::translate("TAnyForm", "Open"), inner);
  auto *button = new QPushButton(inner);
  main.setCentralWidget(inner);
  ASSERT_EQ(label->text(), Oeffnen);
  FTranslation->SwitchTo(QStringLiteral("en"));
  EXPECT_EQ(label->text(), QStringLiteral("Open"));
  FTranslation->SwitchTo(QStringLiteral("de"));
  EXPECT_EQ(label->text(), Oeffnen);
  // A German text set by code after the walks must still switch back to its English source.
  button->setText(QCoreApplication::translate("TAnyForm", "Options"));
  FTranslation->SwitchTo(QStringLiteral("en"));
  EXPECT_EQ(button->text(), QStringLiteral("Options"));
  EXPECT_EQ(label->text(), QStringLiteral("Open"));
}

#include "GTFormTest.moc"
