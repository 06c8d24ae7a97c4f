/*
 * Checks how TTermSettings reads and writes the port, baud rate and access codes, with the older
 * upload tool's store as a fallback when ours is empty. Every test starts and ends with both
 * applications' stores cleared, and store() writes raw values into either one, so each case sees
 * only what it put there.
 */
#include "TermSettings.h"

#include "BaudSelection.h"
#include "PortNames.h"
#include "QtPrinters.h"
#include "TermTestSupport.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <vector>

class TermSettingsTest : public testing::Test
{
protected:
    void SetUp() override { ClearTermSettings(); }
    // Also points the native user store back at the run's own folder, because
    // AvailableOnlyWhereTheStoreCanBeWritten moves it below a plain file.
    void TearDown() override
    {
        ClearTermSettings();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, TermTestSettingsDir());
    }

    // An invalid QVariant leaves that key unwritten, which is how a case stores nothing. sync
    // makes the values visible to the TTermSettings reader that follows.
    static void store(const char *application, const QVariant &port, const QVariant &baud)
    {
        QSettings settings = TermSettingsOf(application);
        if (port.isValid())
            settings.setValue("VTTerminal", port);
        if (baud.isValid())
            settings.setValue("Baud", baud);
        settings.sync();
    }
};

TEST_F(TermSettingsTest, OursFirstThenTheUploadToolsThenNothing)
{
    struct TCase {
        const char *name;
        QVariant ourPort, ourBaud, oldPort, oldBaud;
        QString port;
        int baud;
    };
    const QString three = TPortNames::nameForNumber(3);
    const QString five = TPortNames::nameForNumber(5);
    // Numbers stored as int or as text both come back as port names, for example 3 or "3" gives
    // nameForNumber(3). A rate like "fast" or -9600 reads as 0. With no usable port the port stays
    // empty.
    const std::vector<TCase> cases = {
        {"nothing stored", {}, {}, {}, {}, "", 0},
        {"only the upload tool's", {}, {}, 5, 38400, five, 38400},
        {"ours", "/dev/ttyUSB0", 9600, 5, 38400, "/dev/ttyUSB0", 9600},
        // Ours exists with one value: the other value is not taken from the old key.
        {"ours without a baud rate", 3, {}, 5, 38400, three, 0},
        {"numbers stored as text", "3", "57600", {}, {}, three, 57600},
        {"unusable baud rate", "/dev/ttyS1", "fast", {}, {}, "/dev/ttyS1", 0},
        {"negative baud rate", {}, -9600, {}, {}, "", 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        ClearTermSettings();
        store("AutoZEMO", c.ourPort, c.ourBaud);
        store("ZEMO Upload", c.oldPort, c.oldBaud);
        const TStoredTermSettings stored = TTermSettings().read();
        EXPECT_EQ(stored.Port, c.port);
        EXPECT_EQ(stored.Baud, c.baud);
    }
}

TEST_F(TermSettingsTest, WritesGoToOurKeyOnly)
{
    // The upload tool's values are stored first, so the last check shows that our writes leave
    // them untouched.
    store("ZEMO Upload", 5, 38400);
    TTermSettings settings;
    settings.writePort("/dev/pts/9");
    settings.writeBaud(115200);
    EXPECT_EQ(settings.read().Port, "/dev/pts/9");
    EXPECT_EQ(settings.read().Baud, 115200);
    EXPECT_EQ(TermSettingsOf("ZEMO Upload").value("Baud").toInt(), 38400);

    // Numbered ports are kept as numbers, as older installations read them.
    settings.writePort(TPortNames::nameForNumber(4));
    EXPECT_EQ(TermSettingsOf("AutoZEMO").value("VTTerminal").toString(), "4");
    EXPECT_EQ(settings.read().Port, TPortNames::nameForNumber(4));
}

// Without stored codes the defaults 582 and 863 apply. A code holding a non-ASCII letter is not
// taken, so Extern1 keeps its default while Login takes "1234".
TEST_F(TermSettingsTest, AccessCodesHaveDefaultsAndTakeUsableValues)
{
    EXPECT_EQ(TTermSettings().read().Codes.Login, QByteArray("582"));
    EXPECT_EQ(TTermSettings().read().Codes.Extern1, QByteArray("863"));
    {
        QSettings settings = TermSettingsOf("AutoZEMO");
        settings.setValue("AccessCode", "1234");
        settings.setValue("AccessCodeExtern1", QString::fromUtf8("8ä3"));
    }
    const TAccessCodes codes = TTermSettings().read().Codes;
    EXPECT_EQ(codes.Login, QByteArray("1234"));
    EXPECT_EQ(codes.Extern1, QByteArray("863"));
}

TEST_F(TermSettingsTest, AvailableOnlyWhereTheStoreCanBeWritten)
{
    EXPECT_TRUE(TTermSettings().isAvailable());
    // A store below a plain file cannot be created, whoever runs the test.
    QTemporaryFile blocker;
    ASSERT_TRUE(blocker.open());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker.fileName() + "/settings");
    // isAvailable looks at the store's current path, which stays below the temporary file until
    // TearDown resets it.
    EXPECT_FALSE(TTermSettings().isAvailable());
}

TEST(BaudSelection, ItemsAndRates)
{
    EXPECT_EQ(TBaudSelection::items(), (QStringList{"9600 Baud", "19200 Baud", "38400 Baud", "57600 Baud",
                                                     "-not valid-", "115200 Baud"}));
    // Index 4, "-not valid-", still stands for 57600. A rate without an item (56000, 4800, 0) maps
    // to index 1, and an index outside 0..5 gives 19200.
    const std::vector<std::pair<int, int>> rateToIndex = {
        {9600, 0}, {19200, 1}, {38400, 2}, {57600, 3}, {115200, 5}, {56000, 1}, {4800, 1}, {0, 1}};
    for (const auto &[rate, index] : rateToIndex)
        EXPECT_EQ(TBaudSelection::indexForBaud(rate), index) << rate;
    const std::vector<std::pair<int, int>> indexToRate = {
        {0, 9600}, {1, 19200}, {2, 38400}, {3, 57600}, {4, 57600}, {5, 115200}, {-1, 19200}, {6, 19200}};
    for (const auto &[index, rate] : indexToRate)
        EXPECT_EQ(TBaudSelection::baudForIndex(index), rate) << index;
}
