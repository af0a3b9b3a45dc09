/*
 * Open fills the hidden list, Close replays it, and LateUpdate calls Close once the mode or the
 * view's own state no longer fits.
 */
#include "scenes/lens/try_on_view.h"

#include "scenes/flow/ui_control.h"

void TryOnView::Open() {
  if (open || !view) return;
  hidden.clear();
  if (platform::SceneObject* screen = view->parent()) {
    for (size_t i = 0; i < screen->childCount(); ++i) {
      platform::SceneObject* sibling = screen->child(i);
      // Skipping inactive siblings keeps Close from showing what was already hidden before Open.
      if (sibling == view.get() || !sibling->activeSelf()) continue;
      sibling->SetActive(false);
      hidden.push_back(sibling->ref());
    }
  }
  view->SetActive(true);
  open = true;
}

void TryOnView::Close() {
  if (!open) return;
  if (view) view->SetActive(false);
  for (const platform::Ref<platform::SceneObject>& o : hidden)
    if (o) o->SetActive(true);
  hidden.clear();
  open = false;
}

void TryOnView::LateUpdate() {
  if (!open) return;
  using Mode = UIControl::MODE;
  // With no ui set, the mode never forces a close.
  const bool shownMode = !ui || ui->currentMode == Mode::Result || ui->currentMode == Mode::Compare;
  if (!shownMode || !view || !view->activeSelf()) Close();
}
