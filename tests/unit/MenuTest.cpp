/*
 * Tests the menu's fixed texts and what Start does to the menu window: centring it on the screen,
 * filling both labels, setting the caption and clearing the selections before it shows. It also
 * checks that the Exit button unloads the window and ends the program. A real FakeWindowFactory
 * peer is used so that the 90 by 435 twip frame enters the centring.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Program.h"
#include "tests/unit/Fakes.h"

TEST(MenuTexts, InstructionTextIsFourParagraphsInPairsOfCRs) {
  const Text text = InstructionText();
  // 521 characters with six CRs make three paragraph breaks of two CRs each; no LF appears.
  EXPECT_EQ(text.size(), 521u);
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\r'), 6);
  EXPECT_EQ(text.find(u'\n'), Text::npos);
  EXPECT_EQ(text,
            u"We are confident it will help you in getting your estimates in on time and with complete accuracy."
            u"\r\r"
            u"If you are not sure which version of Microsoft Access you currently have installed on your computer, "
            u"click the \"Which version do I currently have installed\" button. "
            u"\r\r"
            u"If you don't currently have any version of MS Access installed on your computer or are currently using "
            u"MS Access 97 click the \"Install version (97)\" button."
            u"\r\r"
            u"If you have MS Access 2000 installed on your computer click the \"Install version (2000)\" button.");
}

// The range always starts at 1999 and ends at the given year.
TEST(MenuTexts, NoticeEndsInARangeUpToTheGivenYear) {
  EXPECT_EQ(NoticeText(2026), u"Copyright \u00A9 1999 - 2026");
  EXPECT_EQ(NoticeText(2031), u"Copyright \u00A9 1999 - 2031");
}

struct MenuTest : testing::Test {
  FakePlatform fake;
  FakeWindowFactory factory;
  // Passing the factory gives the menu a peer, so its outer size includes the frame.
  Program program{fake.platform, &factory};
  Menu& menu = program.menu;
};

// Centring gives (15360 - 9015) / 2 = 3172.5 and (11520 - 5880) / 2 = 2820.
TEST_F(MenuTest, LoadCentresTheWindowAndFillsBothLabelsBeforeItShows) {
  fake.clock.year = 2027;
  program.Start();
  // Outer size: 8925 + 90 by 5445 + 435 twips on a 15360 x 11520 screen.
  EXPECT_EQ(menu.Left(), 3172.5);
  EXPECT_EQ(menu.Top(), 2820.0);
  EXPECT_EQ(menu.Label1.Caption(), InstructionText());
  EXPECT_EQ(menu.Label5.Caption(), u"Copyright \u00A9 1999 - 2027");
  EXPECT_TRUE(factory.peers[&menu]->shown);
  EXPECT_EQ(menu.Caption(), u"Tallivant 2.0 Setup");
  EXPECT_FALSE(menu.VersionSelected.has_value());
  EXPECT_FALSE(menu.strFileLocation.has_value());
  EXPECT_TRUE(fake.messages.shown.empty());
}

// On a 7200 by 4800 screen, both differences are negative: -907.5 and -540.
TEST_F(MenuTest, WindowLargerThanTheScreenGetsANegativePosition) {
  fake.screen.width = 7200;
  fake.screen.height = 4800;
  program.Start();
  EXPECT_EQ(menu.Left(), (7200 - 9015) / 2.0);
  EXPECT_EQ(menu.Top(), (4800 - 5880) / 2.0);
}

TEST_F(MenuTest, ExitUnloadsTheWindowAndEndsTheProgram) {
  int ends = 0;
  program.runtime.onEnd = [&] { ++ends; };
  program.Start();
  // Command4 is the Exit button; no message may appear on the way out.
  program.runtime.Click(menu.Command4);
  EXPECT_FALSE(menu.Loaded());
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(fake.messages.shown.empty());
}
