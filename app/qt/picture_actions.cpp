#include "app/qt/picture_actions.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/core/picture_menu.h"
#include "common/save_file.h"
#include "app/qt/picture_box.h"
#include "app/qt/platform_name.h"

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// The frame that shows as a QImage of its own in straight ARGB, the one
// frame-sized buffer that a copy holds: copied once from the frame (no copy
// of the frame in between), then made straight in place. A PNG is written
// from straight pixels, so the clipboard's encoders need no converted copy
// of their own.
QImage ClipboardImage(const PictureBoxModel& model) {
  QImage image;
  model.ReadCurrentFrame([&image](ImageView frame) {
    if (frame.IsNull()) return;
    image = QImage(frame.Width(), frame.Height(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    for (int y = 0; y < frame.Height(); ++y)
      std::memcpy(image.scanLine(y), frame.Row(y), std::size_t(frame.Width()) * 4);
  });
  image.convertTo(QImage::Format_ARGB32);
  return image;
}

// Where the clipboard is the display server's, Qt reports whether the
// program holds it; elsewhere (offscreen) the clipboard lives in the process.
bool ClipboardIsTheDisplays() { return OnX11() || OnWayland(); }

// The folder the dialog starts in: the user's pictures, else the home folder.
QString StartFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return !pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath();
}

}  // namespace

PictureActions::PictureActions(QWidget* window, PictureBox* box)
    : QObject(window), window_(window), box_(box) {}

void PictureActions::OpenMenu(const QPoint& globalPosition) {
  const PictureMenuState state = PictureMenu(box_->Model().Facts().format);
  auto* menu = new QMenu(window_);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* copy = menu->addAction(Utf8(kCopyPictureItem), this, &PictureActions::CopyPicture);
  copy->setEnabled(state.copyEnabled);
  QAction* save = menu->addAction(Utf8(kSavePictureItem), this, &PictureActions::SavePicture);
  save->setEnabled(state.saveEnabled);
  menu->popup(globalPosition);
}

void PictureActions::CopyPicture() {
  if (!PictureMenu(box_->Model().Facts().format).copyEnabled) return;
  const QImage image = ClipboardImage(box_->Model());
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (image.isNull() || !clipboard) {
    ShowMessage(kCopyPictureTitle, CopyFailedMessage(""));
    return;
  }
  clipboard->setImage(image, QClipboard::Clipboard);
  if (ClipboardIsTheDisplays() && !clipboard->ownsClipboard())
    ShowMessage(kCopyPictureTitle, CopyFailedMessage(""));
}

void PictureActions::SavePicture() {
  const PictureBoxModel& model = box_->Model();
  const PictureFacts facts = model.Facts();
  if (!PictureMenu(facts.format).saveEnabled) return;
  if (saveDialog_) {  // one dialog at a time
    saveDialog_->raise();
    saveDialog_->activateWindow();
    return;
  }
  // What is written is what shows now, whatever the box shows by the time
  // the user has chosen.
  std::shared_ptr<const Bytes> bytes = model.PictureBytes();
  if (!bytes) return;
  const SaveFilter filter = SaveFilterFor(facts.format);
  auto* dialog = new QFileDialog(window_, Utf8(kSavePictureTitle), StartFolder(),
                                 Utf8(filter.name) + " (" + filter.patterns + ")");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(QString::fromLatin1(filter.extension));
  dialog->selectFile(Utf8(SuggestedFileName(model.Account(), facts.format)));
  connect(dialog, &QFileDialog::fileSelected, this, [this, bytes](const QString& file) {
    const SaveResult result =
        WriteFileAtomically(std::filesystem::path(QFile::encodeName(file).toStdString()), *bytes);
    if (!result.ok)
      ShowMessage(kSavePictureTitle,
                  SaveFailedMessage(QDir::toNativeSeparators(file).toStdString(), result.reason));
  });
  saveDialog_ = dialog;
  dialog->open();
}

void PictureActions::ShowMessage(const char* title, const std::string& text) {
  auto* box =
      new QMessageBox(QMessageBox::Warning, Utf8(title), Utf8(text), QMessageBox::Ok, window_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}
