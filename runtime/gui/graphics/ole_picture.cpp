// TJPeg and TGif: a .jpg or .gif file decoded by the system's OLE picture
// loader. The file is read whole into a movable global block and handed
// to OleLoadPicture through a stream that frees the block when released;
// the decoded bitmap belongs to the picture object, which is released when
// the image is reloaded, cleared or destroyed. The loader checks the file's
// contents itself; here only its size is (a file that is empty, larger
// than 32 bits can tell, or shorter than it says is not decoded).
#include <olectl.h>

#include "gui/core/messages.h"
#include "gui/graphics/image_files.h"
#include "gui/graphics/pictures.h"

namespace lv {

namespace {

IPicture* LoadPictureFile(const char* name) {
  image_file::OpenFile file(name);
  if (!file.ok()) return nullptr;
  uint32_t size = file.Size();
  if (size == 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return nullptr;
  void* bytes = GlobalLock(block);
  bool read = bytes != nullptr && FileReadLarge(file.handle(), bytes, size) == size;
  if (bytes != nullptr) GlobalUnlock(block);
  if (!read) {
    GlobalFree(block);
    return nullptr;
  }
  IStream* stream = nullptr;
  if (CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK || stream == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  IPicture* picture = nullptr;
  if (OleLoadPicture(stream, LONG(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture)) != S_OK) {
    picture = nullptr;
  }
  stream->Release();  // frees the block, once
  return picture;
}

}  // namespace

void TOlePicture::Destroy() {
  if (picture != nullptr) picture->MemberGone(this);
  picture = nullptr;
  Release();
  TGraphic::Destroy();
}

void TOlePicture::Release() {
  bitmap = nullptr;  // the picture object's own
  if (picture_object != nullptr) picture_object->Release();
  picture_object = nullptr;
}

void TOlePicture::SetResourceName(const char* text) {
  ClearImage();
  TGraphic::SetResourceName(text);
  Changed(this);
}

void TOlePicture::SetResourceId(uint32_t id) {
  ClearImage();
  TGraphic::SetResourceId(id);
  Changed(this);
}

void TOlePicture::LoadFromFile(const char* file) {
  StartLoad(file);
  if (file_name[0] != '\0') picture_object = LoadPictureFile(file_name);
  OLE_HANDLE handle = 0;
  if (picture_object != nullptr && picture_object->get_Handle(&handle) == S_OK) {
    bitmap = reinterpret_cast<HBITMAP>(uintptr_t(handle));
  }
  TakeSize();
  Changed(this);
}

// --- the two classes ------------------------------------------------------------------

void TJPEG() { ClassFunction<TJPeg>(); }
void TGIF() { ClassFunction<TGif>(); }

template <class Self, Family kFamily, uint8_t kKind>
void TOleFormat<Self, kFamily, kKind>::Init(TObject* owner) {
  SetFamily(kFamily);
  TGraphic::Init(owner);
  class_name = Self::kClassName;
}

template <class Self, Family kFamily, uint8_t kKind>
void TOleFormat<Self, kFamily, kKind>::RegisterMessages(uint16_t handle) {
  TBitmapImage::RegisterMessages(handle);
  Messages<Self> messages(handle);
  messages.template Method<&AssignMessage<Self>>("Assign");
}

template <class Self, Family kFamily, uint8_t kKind>
void TOleFormat<Self, kFamily, kKind>::Changed(TGraphic* graphic) {
  if (picture != nullptr && bitmap != nullptr) picture->kind = kKind;
  TGraphic::Changed(graphic);
}

template class TOleFormat<TJPeg, Family::kJPeg, PictureKind::kJPeg>;
template class TOleFormat<TGif, Family::kGif, PictureKind::kGif>;

}  // namespace lv
