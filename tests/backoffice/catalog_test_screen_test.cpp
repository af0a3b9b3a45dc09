/*
 * Drives the catalog screen through its download button and compares the text it shows, from the
 * busy message to the printed listing or the failure. Each test sets the server's reply before the
 * click, then lets Done run frames until the product manager is idle, because the result text is
 * only there after that.
 */
#include "backoffice/catalog/ex_product_manager.h"

#include <gtest/gtest.h>

#include "platform/ui/immediate_gui.h"
#include "tests/backoffice/catalog_rig.h"

namespace {

using catalogrig::Catalog;

class ExProductManagerTest : public ::testing::Test {
 protected:
  catalogrig::CatalogRig rig;
  ExProductManager* screen = nullptr;

  void SetUp() override {
    ASSERT_TRUE(rig.server.ok());
    screen = ExProductManager::CreateInstance(rig.rt());
    ASSERT_NE(screen, nullptr);
  }
  bool Done() {
    // False here means the manager was still busy at Pump's timeout, so callers assert it before
    // reading the message.
    return rig.Pump([&] { return !screen->productManager()->isManagerBusy(); });
  }
};

TEST_F(ExProductManagerTest, PrintsTheCatalogAndTheCopiedTestProduct) {
  EXPECT_NE(screen->sceneObject().GetComponent<platform::ImmediateGui>(), nullptr);
  rig.server.SetReply(200, Catalog(2).dump());
  screen->OnClickDownload();
  EXPECT_EQ(screen->viewMessage(), "Downloading...");
  // The second click changes the message but sends nothing, which the request count of 1 below
  // confirms.
  screen->OnClickDownload();  // while the first runs
  EXPECT_EQ(screen->viewMessage(), "Product Manager Busy!!");
  ASSERT_TRUE(Done());
  EXPECT_EQ(rig.server.RequestCount(), 1u);
  EXPECT_EQ(rig.server.Requests()[0].user, "QUELMAR_KR");
  // CASE is listed before LENS although the document holds them the other way round.
  EXPECT_EQ(screen->viewMessage(),
            "Update Success"
            "\n\n[Product]\n"
            "[CASE :: False] \tCases\n"
            "[LENS :: True] \tLenses\n"
            "\t[L1 :: True] \tDay lens\n"
            "\t[L2 :: False] \tNight lens\n"
            "\n[Test]\n"
            "Type 1 : [L1 :: True] \tDay lens\n"
            "Type 2 : [L1 :: True] \tDay lens\n");
  EXPECT_NE(rig.rt().Find("ProductBackup"), nullptr);
  EXPECT_GT(screen->counter(), 0);

  // The reply is still version 2, so this download finds nothing new.
  screen->OnClickDownload();
  ASSERT_TRUE(Done());
  // rfind with position 0 can only match at the start, so this checks the prefix and leaves the
  // rest of the listing open.
  EXPECT_EQ(screen->viewMessage().rfind("Success. but, same.\n\n[Product]\n", 0), 0u);
}

TEST_F(ExProductManagerTest, ShowsTheFailure) {
  rig.server.SetReply(200, "0");
  screen->OnClickDownload();
  ASSERT_TRUE(Done());
  EXPECT_EQ(screen->viewMessage(), "Fail : invalid_nation");
}

}  // namespace
