// The PDF object model: the values a PDF file is made of (numbers, names,
// strings, arrays, dictionaries, streams), the cross-reference table that
// numbers the indirect ones, and the header and trailer around them.
//
// Ownership:
// - An indirect object (one given to TPdfXref::AddObject) belongs to its
//   cross-reference entry and is freed with the table.
// - A container (array, dictionary, a stream's attribute dictionary) owns
//   its direct members. Putting an indirect object into a container stores
//   a new reference object with its number, never the object itself; the
//   container owns that reference.
// Every object comes from ObjMake and is freed with ObjDelete; Init is the
// second stage of construction and takes the document.
//
// Each object writes itself through the document's byte writers (which
// count every byte for the cross-reference offsets); the file handle is
// passed along as the writers take it.
#pragma once

#include <windows.h>
// The object manager's GetObject is no system call: callers of the GDI one
// name GetObjectW.
#undef GetObject

#include <cstdint>
#include <string_view>

#include "gui/core/lists.h"
#include "gui/core/object.h"
#include "rtl/files.h"

namespace lv {

class TPdfDoc;
class TPdfObjectMgr;

enum class PdfKind : uint8_t { kDirect = 0, kIndirect = 1, kReference = 2 };

class TPdfObject : public TObject {
 public:
  static constexpr const char* kClassName = "TPdfObject";

  void Init(TObject* document) override;  // direct, number -1, generation 0
  // Writes the value; the base version shows its signature in the
  // diagnostic box and writes nothing.
  virtual void InternalWriteToFile(FHANDLE file);

  void InitReference(TPdfDoc* doc, int32_t object_number);
  // n > 0 makes the object indirect, anything else direct.
  void SetObjectNumber(int32_t n);
  // Where the value is used: "n g R" for an indirect object or a
  // reference, the value itself for a direct one.
  void WriteToFile(FHANDLE file);
  // The object's definition: "n g obj", the value, "endobj".
  void WriteValueToFile(FHANDLE file);
  [[nodiscard]] bool IsIndirect() const { return kind == PdfKind::kIndirect; }

  TPdfDoc* document = nullptr;
  PdfKind kind = PdfKind::kDirect;
  int32_t object_number = 0;
  int32_t generation = 0;

 protected:
  ~TPdfObject() = default;
};

class TPdfNumber : public TPdfObject {
 public:
  void InternalWriteToFile(FHANDLE file) override;
  int32_t value = 0;

 protected:
  ~TPdfNumber() = default;
};

class TPdfName : public TPdfObject {
 public:
  void Destroy() override;
  void InternalWriteToFile(FHANDLE file) override;
  void SetName(const char* text);  // replaces the text (without the slash)
  char* name = nullptr;

 protected:
  ~TPdfName() = default;
};

// A literal string; its bytes are any Latin-1 text, NUL included.
class TPdfString : public TPdfObject {
 public:
  void Destroy() override;
  void InternalWriteToFile(FHANDLE file) override;
  void SetText(std::string_view text);
  char* text = nullptr;
  uint32_t length = 0;

 protected:
  ~TPdfString() = default;
};

class TPdfArray : public TPdfObject {
 public:
  void Init(TObject* document) override;
  void Destroy() override;
  void InternalWriteToFile(FHANDLE file) override;

  // Nothing when that very object is already an item; an indirect object
  // goes in as a new reference.
  void AddItem(TPdfObject* object);
  void AddNumber(int32_t value);
  void AddName(const char* name);
  [[nodiscard]] int32_t Count() const { return items->count; }
  [[nodiscard]] TPdfObject* ItemAt(int32_t index) { return static_cast<TPdfObject*>(items->Get(index)); }

  TItemList* items = nullptr;
  TPdfObjectMgr* manager = nullptr;

 protected:
  ~TPdfArray() = default;
};

class TPdfDictionaryEntry : public TObject {
 public:
  void Destroy() override;
  TPdfName* key = nullptr;
  TPdfObject* value = nullptr;

 protected:
  ~TPdfDictionaryEntry() = default;
};

class TPdfDictionary : public TPdfObject {
 public:
  void Init(TObject* document) override;
  void Destroy() override;
  void InternalWriteToFile(FHANDLE file) override;

  // An entry of that key goes first; the new one is appended. An indirect
  // value goes in as a new reference.
  void AddItem(const char* key, TPdfObject* value);
  void AddNumber(const char* key, int32_t value);
  void AddString(const char* key, std::string_view text);
  void AddName(const char* key, const char* name);
  TPdfArray* AddArray(const char* key);  // a new empty array, owned by the entry
  // The value of the first entry with that key (case-sensitive), a
  // reference resolved through the manager (null without one); null when
  // absent.
  [[nodiscard]] TPdfObject* ValueByName(const char* key);
  void RemoveItem(const char* key);

  TItemList* entries = nullptr;
  TPdfObjectMgr* manager = nullptr;

 protected:
  ~TPdfDictionary() = default;
};

class TPdfStream : public TPdfObject {
 public:
  void Init(TObject* document) override;  // Filter (empty name) and Length 0
  void Destroy() override;
  void InternalWriteToFile(FHANDLE file) override;

  void InitStream(TPdfDoc* doc, TPdfObjectMgr* object_manager);
  // An image XObject of width x height RGB pixels (`bytes`, 3 per pixel),
  // registered and added to the document's image list.
  void InitImage(TPdfDoc* doc, TPdfObjectMgr* object_manager, const char* image_name, int32_t width,
                 int32_t height, const uint8_t* bytes, uint32_t n);
  // Beyond the largest length that the stream's Length holds (2^31 - 1
  // bytes) the program ends with the runtime's size error.
  void Append(const void* bytes, uint32_t n);
  void Append(std::string_view text) { Append(text.data(), uint32_t(text.size())); }
  // Puts text before the data held so far.
  void Prepend(std::string_view text);
  // Compresses the data now, once it is complete, so that a finished page
  // or image holds only its compressed bytes until the file is written.
  // Nothing further may be appended.
  void Pack();

  TPdfObjectMgr* manager = nullptr;
  TPdfDictionary* attributes = nullptr;
  uint8_t* data = nullptr;
  uint32_t length = 0;
  uint32_t capacity = 0;  // bytes held by data; grows geometrically
  bool packed = false;    // data holds the deflated bytes (Pack)

 protected:
  ~TPdfStream() = default;
};

class TPdfObjectMgr : public TObject {
 public:
  // Object n; the base version shows its signature in the diagnostic box
  // and answers null.
  virtual TPdfObject* GetObject(int32_t n);

 protected:
  ~TPdfObjectMgr() = default;
};

class TPdfXrefEntry : public TObject {
 public:
  void Destroy() override;
  uint64_t offset = 0;
  char type = 'f';  // 'n' in use, 'f' free
  int32_t generation = 0;
  TPdfObject* object = nullptr;  // owned when in use

 protected:
  ~TPdfXrefEntry() = default;
};

class TPdfXref : public TPdfObjectMgr {
 public:
  void Init(TObject* document) override;  // entry 0: free, generation 65535
  void Destroy() override;
  // Entry n's object; an index outside the table raises the list's range
  // error and answers null.
  TPdfObject* GetObject(int32_t n) override;
  // Registers a direct object: a new entry "n" holds it and its number is
  // the entry's index. One already numbered shows the diagnostic box and
  // is registered all the same.
  void AddObject(TPdfObject* object);
  [[nodiscard]] int32_t Count() const { return entries->count; }
  [[nodiscard]] TPdfXrefEntry* EntryAt(int32_t n) { return static_cast<TPdfXrefEntry*>(entries->Get(n)); }

  TPdfDoc* document = nullptr;
  TItemList* entries = nullptr;

 protected:
  ~TPdfXref() = default;
};

class TPdfHeader : public TObject {
 public:
  void WriteToFile(FHANDLE file);  // "%PDF-1.4"
  TPdfDoc* document = nullptr;

 protected:
  ~TPdfHeader() = default;
};

class TPdfTrailer : public TObject {
 public:
  void Destroy() override;
  void WriteToFile(FHANDLE file);
  TPdfDoc* document = nullptr;
  TPdfDictionary* dictionary = nullptr;  // direct: Size, Root, Info
  uint64_t xref_start = 0;

 protected:
  ~TPdfTrailer() = default;
};

}  // namespace lv
