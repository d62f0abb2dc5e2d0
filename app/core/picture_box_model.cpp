/*
 * Keeps the picture, its cursor or player, and the locked canvas in step: each change of picture
 * or look first takes the cursor back from any running player, then recomposes the canvas on the
 * event-loop thread and asks for a repaint. Only Paint starts a player, which then owns the cursor
 * and composes each new frame on its own thread under the canvas lock.
 */
#include "app/core/picture_box_model.h"

#include "app/core/frame_player.h"
#include "picture/picture.h"
#include "picture/recognize.h"

PictureBoxModel::PictureBoxModel(BoxSurface& surface) : surface_(surface) {
  // The default look has an empty visible area, so the canvas covers nothing until SetLook.
  canvas_.Lock()->Reset(look_.visible, look_.scale, look_.background);
}

PictureBoxModel::~PictureBoxModel() { StopAnimation(); }

void PictureBoxModel::SetPicture(Bytes bytes, Text account) {
  // Stopping first hands the cursor back from the player, so the resets below drop it while no
  // thread is moving it on.
  StopAnimation();
  cursor_.reset();
  picture_.reset();
  bytes_.reset();
  account_ = Text();
  facts_ = PictureFacts();
  // The decoded picture keeps what it needs of the bytes; the bytes
  // themselves stay for "save as".
  if (!bytes.empty()) picture_ = DecodePicture(bytes.data(), bytes.size());
  if (picture_) cursor_ = picture_->Frames();
  // A picture that yields no frame cursor counts as none, so HasPicture, the facts and the bytes
  // stay empty.
  if (!cursor_) picture_.reset();
  if (picture_) {
    facts_ = {RecognizeFormat(bytes.data(), bytes.size()), picture_->Size(),
              picture_->FrameCount()};
    bytes_ = std::make_shared<const Bytes>(std::move(bytes));
    account_ = std::move(account);
  }
  // Composed even when nothing decoded, so the previous picture's pixels give way to the
  // background.
  ComposeHeldFrame();
  surface_.RepaintLater();
}

Image PictureBoxModel::CurrentFrame() const {
  Image frame;
  ReadCurrentFrame([&frame](ImageView view) { frame = view.Copy(); });
  return frame;
}

void PictureBoxModel::ReadCurrentFrame(const std::function<void(ImageView)>& read) const {
  bool seen = false;
  // While a player runs it owns the cursor, so the frame is read under the player's lock; `seen`
  // makes `read` run once even if the player holds no cursor.
  if (player_)
    player_->Peek([&](const FrameCursor& cursor) {
      read(cursor.Current());
      seen = true;
    });
  else if (cursor_) {
    read(cursor_->Current());
    seen = true;
  }
  if (!seen) read(ImageView());
}

bool PictureBoxModel::HasPicture() const { return picture_ != nullptr; }

bool PictureBoxModel::IsAnimating() const { return player_ != nullptr; }

void PictureBoxModel::SetLook(const BoxLook& look) {
  // An unchanged look returns early, so it does not stop a running animation.
  if (look == look_) return;
  StopAnimation();
  look_ = look;
  canvas_.Lock()->Reset(look_.visible, look_.scale, look_.background);
  ComposeHeldFrame();
  surface_.RepaintLater();
}

void PictureBoxModel::StopAnimation() {
  if (!player_) return;
  cursor_ = player_->Stop();
  player_.reset();
}

void PictureBoxModel::StartAnimationIfDue() {
  // cursor_ is null while a player holds it, so a still picture or one already playing starts
  // nothing.
  if (player_ || !cursor_ || !picture_ || !picture_->IsAnimated()) return;
  player_ = std::make_unique<FramePlayer>(
      std::move(cursor_),
      [this](const FrameCursor& cursor, std::stop_token stop) { ShowNextFrame(cursor, stop); });
}

void PictureBoxModel::ComposeHeldFrame() {
  // Called only while no player runs, so the held cursor is the one on show.
  canvas_.Lock()->Compose(cursor_ ? cursor_->Current() : ImageView());
}

void PictureBoxModel::ShowNextFrame(const FrameCursor& cursor, std::stop_token stop) {
  // Waits before taking the canvas lock, so a slow screen never holds up Paint.
  surface_.AwaitFrame(stop);
  auto canvas = canvas_.Lock();
  const Rect changed = canvas->Compose(cursor.Current());
  // Once a stop is asked for, the canvas still follows the cursor (the next
  // paint shows it) but nothing more goes to a surface that may be going.
  if (!changed.IsEmpty() && !stop.stop_requested()) surface_.Put(*canvas, changed);
}
