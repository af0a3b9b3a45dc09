/*
 * Runs the product facade against a local test server and checks what screens get from it: lookups
 * by key, notices after a download, and the nation setting that starts one. Setting a nation only
 * begins the work, so the tests pump frames until the facade is complete and its manager idle. The
 * notice target must be set before that, or the notices have no receiver.
 */
#include "backoffice/catalog/back_office_product_manager.h"

#include <gtest/gtest.h>

#include "tests/backoffice/catalog_rig.h"

namespace {

using catalogrig::Catalog;
using catalogrig::kKey;

// Records the notices the facade sends after a download.
class NoticeReceiver : public platform::Component {
 public:
  std::vector<std::string> notices;
  // Messages are matched by these strings, so they must equal the names the facade sends.
  NoticeReceiver() {
    AddMessageHandler("OnMessage_UpdateSettings", &NoticeReceiver::Updated);
    AddMessageHandler("OnMessage_ChangeLanguage", &NoticeReceiver::Changed);
    AddMessageHandler("OnMessage_CloseSettings", &NoticeReceiver::Closed);
  }
  void Updated() { notices.push_back("update"); }
  void Changed() { notices.push_back("change"); }
  void Closed() { notices.push_back("close"); }
};

class BackOfficeProductManagerTest : public ::testing::Test {
 protected:
  catalogrig::CatalogRig rig;
  BackOfficeProductManager* facade = nullptr;
  NoticeReceiver* receiver = nullptr;

  void SetUp() override {
    ASSERT_TRUE(rig.server.ok());
    facade = BackOfficeProductManager::CreateInstance(rig.rt());
    receiver = rig.rt().CreateObject("Target")->AddComponent<NoticeReceiver>();
    facade->gameobject_sendmessage_target(&receiver->sceneObject());
  }
  // Waits for the manager as well as the facade, because a nation set while a download runs does
  // not start another.
  bool Complete() {
    return rig.Pump([&] { return facade->isComplete() && !facade->productManager()->isManagerBusy(); });
  }
};

TEST_F(BackOfficeProductManagerTest, ANationDownloadsTheCatalogForTheLookups) {
  EXPECT_EQ(facade->GetProductName("L1"), "");  // before any download
  EXPECT_EQ(facade->GetCategoryVerison(), 0);
  rig.server.SetReply(200, Catalog(4).dump());
  facade->NATION("KR");
  // Still incomplete, as no frame has run since the call.
  EXPECT_FALSE(facade->isComplete());
  ASSERT_TRUE(Complete());
  ASSERT_EQ(rig.server.RequestCount(), 1u);
  EXPECT_EQ(rig.server.Requests()[0].app, "Kestralon");
  EXPECT_EQ(facade->NATION(), "KR");
  EXPECT_EQ(receiver->notices, (std::vector<std::string>{"update", "change", "close"}));

  EXPECT_TRUE(facade->isExistProductKey("LENS"));
  EXPECT_FALSE(facade->isExistProductKey(""));
  EXPECT_FALSE(facade->isExistProductKey("NOPE"));
  EXPECT_EQ(facade->GetProductName("L1"), "Day lens");
  // Categories and products share one lookup: LENS is a category, L1 a product under it.
  EXPECT_EQ(facade->GetProductName("LENS"), "Lenses");
  EXPECT_EQ(facade->GetProductName("NOPE"), "");
  EXPECT_EQ(facade->GetProductNote("L1"), "30 pack");
  EXPECT_EQ(facade->GetProductNote("LENS"), "");
  // The second argument is the answer for unknown keys only. L2 is known and inactive, so it gives
  // false despite the true passed in, while NOPE gives that true back.
  EXPECT_FALSE(facade->GetProductEnableState("L2", true));
  EXPECT_TRUE(facade->GetProductEnableState("NOPE", true));
  EXPECT_EQ(facade->GetCategoryVerison(), 3);
  EXPECT_EQ(facade->GetProductVersion(), 4);
  EXPECT_EQ(facade->nameSource()->GetProductName("L1"), "Day lens");
  EXPECT_EQ(facade->nameSource().get(), facade->nameSource().get());
}

TEST_F(BackOfficeProductManagerTest, AFailedDownloadCompletesWithTheStoredCatalog) {
  rig.prefs().SetString(kKey, Catalog(9, " stored").dump());
  rig.server.SetReply(200, "<html>maintenance</html>");
  facade->NATION("KR");
  ASSERT_TRUE(Complete());
  // The status is success although the download failed, because the stored catalog was loaded
  // after it.
  EXPECT_EQ(facade->productManager()->lastestStatus(), productManagerResult::success);
  EXPECT_EQ(facade->GetProductName("L1"), "Day lens stored");
  EXPECT_EQ(receiver->notices.size(), 3u);

  // With nothing stored either, the facade still completes and sends its three notices again,
  // giving 3 + 3 = 6, so a waiting screen isn't left hanging.
  rig.prefs().DeleteKey(kKey);
  rig.server.SetReply(404, "");
  facade->NATION("KR");
  ASSERT_TRUE(Complete());
  EXPECT_EQ(facade->GetProductName("L1"), "");
  EXPECT_EQ(receiver->notices.size(), 6u);
}

TEST_F(BackOfficeProductManagerTest, OneDownloadAtATimeAndNoneWithoutANation) {
  facade->NATION("");
  // An empty nation doesn't even create the manager.
  EXPECT_EQ(facade->productManager(), nullptr);
  rig.server.SetReply(200, Catalog(1).dump());
  facade->NATION("KR");
  facade->NATION("DE");  // stored, not fetched while the first runs
  EXPECT_EQ(facade->NATION(), "DE");
  ASSERT_TRUE(Complete());
  EXPECT_EQ(rig.server.RequestCount(), 1u);
  // The single request carries the first nation, even though NATION() already returns DE.
  EXPECT_EQ(rig.server.Requests()[0].user, "QUELMAR_KR");
}

TEST(BackOfficeProductManagerNations, ConvertNationCode) {
  // Input and expected output. UK becomes GB, yet GB itself is not accepted as input, and neither
  // is lower-case "de". Codes that aren't accepted give an empty string.
  const std::pair<const char*, const char*> cases[] = {
      {"UK", "GB"}, {"KR", ""}, {"BE_NL", "BE_NL"}, {"US", "US"}, {"ES_CT", "ES_CT"},
      {"de", ""},   {"", ""},   {"GB", ""},         {"SK", "SK"}, {"ARABIC", ""},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(BackOfficeProductManager::ConvertNationCode(in), out) << in;
  }
}

}  // namespace
