/*
 * Turns the animation thread's repaint requests into box updates on the event-loop thread through
 * LoopWake. Each update is either the whole box or the edge region outside the subsurface, and an
 * edge region is kept so that PaintsOnlyEdges can recognise it.
 */
#include "app/qt/box_repaints.h"

#include <QWidget>
#include <utility>

#include "app/qt/qt_rect.h"
#include "app/qt/subsurface_placement.h"

BoxRepaints::BoxRepaints(QWidget& box, std::function<Rect()> shownPixels)
    : box_(box), shownPixels_(std::move(shownPixels)) {}

void BoxRepaints::AskWhole() {
  whole_ = true;
  wake_.Wake();
}

void BoxRepaints::AskEdges() { wake_.Wake(); }

bool BoxRepaints::PaintsOnlyEdges(const QRegion& painted) {
  const bool edgesOnly = !edges_.isEmpty() && (painted - edges_).isEmpty();
  edges_ = QRegion();
  return edgesOnly;
}

void BoxRepaints::Repaint() {
  const Rect shown = shownPixels_();
  // The exchange serves a whole-box request once. An empty result means the subsurface covers
  // nothing, so the whole box is repainted.
  if (whole_.exchange(false) || shown.IsEmpty()) {
    box_.update();
    return;
  }
  // Qt repaints everything around the units wholly under the subsurface.
  const Rect under = UnitsWhollyUnder(shown, box_.devicePixelRatioF());
  edges_ = QRegion(box_.rect()) - QRegion(ToQRect(under));
  box_.update(edges_);
}
