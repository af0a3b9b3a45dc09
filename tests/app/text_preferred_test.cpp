/*
 * Builds a text object with a child icon in a headless host, then changes one input at a time and
 * runs frames to see how width, x position and the change event respond. The steps share one
 * object and one counter that runs from 1 to 3, so each depends on those before it.
 */
#include "app/text_preferred.h"

#include <gtest/gtest.h>

#include "platform/runtime/headless_host.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using platform::HeadlessHost;
using platform::SceneObject;
using platform::Text;

TEST(TextPreferred, SizesToTheTextAndMovesAsideForTheIconOnlyOnChange) {
  HeadlessHost host;
  SceneObject* object = host.runtime().CreateObject("Name");
  // Kept inactive until rt_image and the listener are set, so activation already finds the icon.
  object->SetActive(false);
  object->AddComponent<platform::RectTransform>()->SetSizeDelta({300.0f, 50.0f});
  auto* text = object->AddComponent<Text>();
  text->text = "Lens";
  SceneObject* iconObject = host.runtime().CreateObject("Icon", object);
  auto* icon = iconObject->AddComponent<platform::RectTransform>();
  icon->SetSizeDelta({30.0f, 30.0f});
  auto* preferred = object->AddComponent<TextPreferred>();
  preferred->rt_image = platform::Ref<platform::RectTransform>(icon);
  int changes = 0;
  preferred->delegate_event.AddListener([&] { ++changes; });
  object->SetActive(true);
  EXPECT_FLOAT_EQ(preferred->textPosX(), -20.0f);  // -(5 + half the icon's width)

  host.RunFrames(1);
  const float width = text->preferredWidth() + TextPreferred::ADD_SPACING_TEXT;
  EXPECT_FLOAT_EQ(platform::RectOf(object)->sizeDelta().x, width);
  EXPECT_FLOAT_EQ(platform::RectOf(object)->sizeDelta().y, 50.0f);
  EXPECT_FLOAT_EQ(object->localPosition().x, -20.0f);
  EXPECT_EQ(changes, 1);
  host.RunFrames(3);
  EXPECT_EQ(changes, 1);  // nothing changed, nothing touched

  // Hiding the icon removes its offset: x goes from -20 back to 0, which counts as one change.
  iconObject->SetActive(false);
  host.RunFrames(1);
  EXPECT_FLOAT_EQ(object->localPosition().x, 0.0f);
  EXPECT_EQ(changes, 2);

  // The cap is the 300 set before activation, not the narrower width fitted to "Lens".
  preferred->bKeepMaxSizeDeltaOrg = true;
  text->text = "A lens name far wider than the rectangle was at start";
  host.RunFrames(1);
  EXPECT_FLOAT_EQ(platform::RectOf(object)->sizeDelta().x, 300.0f);
  EXPECT_EQ(changes, 3);
}

}  // namespace
