// What a configured controller says about itself, and the zemosim command line.

#include "SimOptions.h"
#include "SimTestSupport.h"

#include <gtest/gtest.h>

// In these cases the series matches regardless of case and with "_" in place of "/". Repeated
// blanks between extensions do no harm, and in the last case only PP_CODE1 fills a slot.
TEST(SimConfig, IdentityWordsFollowSeriesAndExtensions)
{
  // Model codes: ZEMO4 1, ZEMO2 2, ZEMO16 3, ZEMO4/4 4, ZEMO4/3 5. Slot 1: IPWM2 1,
  // PWM1 2, PP_CODE1 3; slot 2: PWM2 1, POW2 2; slot 3: IPWM1 1, POW1 2.
  struct TCase {
    QString Series;
    QString Extensions;
    QList<quint16> Words; // 3100..3103
  };
  const QList<TCase> cases = {
      {"ZEMO4", "", {1, 0, 0, 0}},
      {"ZEMO4/4", "IPWM2 POW2", {4, 1, 2, 0}},
      {"zemo16", "PWM1 PWM2 POW1", {3, 2, 1, 2}},
      {"ZEMO4_3", "IPWM2  IPWM1", {5, 1, 0, 1}},
      {"ZEMO2", "rst! 17 PP_CODE1", {2, 3, 0, 0}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE((c.Series + " / " + c.Extensions).toStdString());
    TSimConfig config;
    config.Series = c.Series;
    config.Extensions = c.Extensions;
    QString error;
    ASSERT_TRUE(config.validate(error)) << error.toStdString();
    // The rig is built from the config that was just validated, so the words come from the
    // controller it starts.
    TSimTestRig rig(config);
    QList<quint16> words;
    for (int a = 3100; a <= 3103; ++a)
      words << rig.Controller->word(a);
    EXPECT_EQ(words, c.Words);
  }
}

// Words 3104 to 3106 hold day, month and the year modulo 100: 1998 gives 98 and 2007 gives 7. The
// time of day plays no part.
TEST(SimConfig, FirmwareDateWords)
{
  struct TCase {
    QDate Date;
    QList<quint16> Words; // day, month, two-digit year
  };
  for (const TCase &c : {TCase{QDate(2007, 8, 30), {30, 8, 7}}, TCase{QDate(1998, 12, 1), {1, 12, 98}},
                         TCase{QDate(2020, 2, 29), {29, 2, 20}}}) {
    TSimConfig config;
    config.FirmwareDate = QDateTime(c.Date, QTime(9, 0), Qt::UTC);
    TSimTestRig rig(config);
    EXPECT_EQ((QList<quint16>{rig.Controller->word(3104), rig.Controller->word(3105), rig.Controller->word(3106)}), c.Words);
  }
}

TEST(SimConfig, InvalidSettingsAreNamed)
{
  // Each breaker changes one field of a freshly made config; validate must then fail and fill in
  // the error text.
  const QList<std::function<void(TSimConfig &)>> breakers = {
      [](TSimConfig &c) { c.Series = "ZEMO5"; },
      [](TSimConfig &c) { c.Extensions = "IPWM2 PWM1"; },   // both want slot 1
      [](TSimConfig &c) { c.Extensions = "TURBO"; },
      [](TSimConfig &c) { c.SerialNumber = 70000; },
      [](TSimConfig &c) { c.PlcProject = QString(33, 'x'); },
      [](TSimConfig &c) { c.Baud = 12345; },
      [](TSimConfig &c) { c.FirmwareDate = QDateTime(); },
  };
  for (int i = 0; i < breakers.size(); ++i) {
    TSimConfig config;
    breakers[i](config);
    QString error;
    EXPECT_FALSE(config.validate(error)) << i;
    EXPECT_FALSE(error.isEmpty()) << i;
  }
}

TEST(SimConfig, CommandLine)
{
  TSimOptions o;
  QString error;
  // Every option with its value. --fault takes a comma list, two entries here, and --pace is a
  // bare flag.
  ASSERT_TRUE(o.parse({"zemosim", "--tcp", "5555", "--series", "ZEMO4/4", "--extensions", "IPWM2 POW2",
                       "--serial", "815", "--firmware-date", "2009-03-17 10:42:05", "--plc-project", "PROJ",
                       "--plc-resource", "RES", "--baud", "57600", "--pace", "--fault", "drop:0.05,checksum:0.02",
                       "--seed", "99", "--noise", "1500"},
                      error))
      << error.toStdString();
  EXPECT_TRUE(o.Tcp);
  EXPECT_EQ(o.TcpPort, 5555);
  EXPECT_EQ(o.Config.Series, "ZEMO4/4");
  EXPECT_EQ(o.Config.Extensions, "IPWM2 POW2");
  EXPECT_EQ(o.Config.SerialNumber, 815);
  EXPECT_EQ(o.Config.FirmwareDate, QDateTime(QDate(2009, 3, 17), QTime(10, 42, 5), Qt::UTC));
  EXPECT_EQ(o.Config.PlcProject, "PROJ");
  EXPECT_EQ(o.Config.PlcResource, "RES");
  EXPECT_EQ(o.Config.Baud, 57600);
  EXPECT_TRUE(o.Config.Pace);
  EXPECT_EQ(o.Config.Faults.size(), 2);
  EXPECT_EQ(o.Config.Seed, 99u);
  EXPECT_EQ(o.Config.NoiseBytesPerSecond, 1500);

  // With no options, TCP mode, pacing and noise are all off.
  TSimOptions defaults;
  ASSERT_TRUE(defaults.parse({"zemosim"}, error));
  EXPECT_FALSE(defaults.Tcp);
  EXPECT_FALSE(defaults.Config.Pace);
  EXPECT_EQ(defaults.Config.NoiseBytesPerSecond, 0);

  // Each line must be rejected: --pty together with --tcp, port 70000, a negative serial, a date
  // not in the accepted form, an unknown baud rate, a fault rate of 2, a noise rate that is not a
  // number or is too large, an unknown series, an unknown option and a stray argument.
  const QList<QStringList> bad = {
      {"zemosim", "--pty", "--tcp", "1"},
      {"zemosim", "--tcp", "70000"},
      {"zemosim", "--serial", "-1"},
      {"zemosim", "--firmware-date", "17.03.2009"},
      {"zemosim", "--baud", "1234"},
      {"zemosim", "--fault", "drop:2"},
      {"zemosim", "--noise", "lots"},
      {"zemosim", "--noise", "100001"},
      {"zemosim", "--series", "ZEMO9"},
      {"zemosim", "--bogus"},
      {"zemosim", "stray"},
  };
  for (const QStringList &args : bad) {
    TSimOptions x;
    QString why;
    // parse must fail for each line and say why.
    EXPECT_FALSE(x.parse(args, why)) << args.join(' ').toStdString();
    EXPECT_FALSE(why.isEmpty());
  }
}
