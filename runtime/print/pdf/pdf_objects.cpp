// The PDF values and how each writes itself (see docs/formats/pdf.md):
//   number      -12              decimal, no blanks
//   name        /Arial#20Bold    bytes 0-32, 127-255 and #%()/<>[]{} as #XX
//   string      (a\(b\)\n)       ( ) \ escaped, control characters as escapes
//   array       [0 0 595 842 ]   each item followed by one blank
//   dictionary  <<\r\n/Key value\r\n...>>
//   stream      dictionary\r\nstream\r\nbytes\r\nendstream
//   reference   5 0 R
#include "print/pdf/pdf_objects.h"

#include <cstring>

#include "gui/core/strings.h"
#include "print/pdf/pdf_compress.h"
#include "print/pdf/pdf_doc.h"
#include "rtl/error.h"
#include "vm/gc_node.h"
#include "vm/memory.h"

namespace lv {

namespace {

// The largest stream: its Length is a 32-bit number.
constexpr uint64_t kMaxStreamLength = 0x7FFFFFFF;

// Returns an empty list ready for Add; the containers and the cross-reference table below each own
// one and delete it in Destroy.
TItemList* NewList() {
  TItemList* list = ObjMake<TItemList>();
  list->Init(nullptr);
  return list;
}

// What a container stores for `object`: the object, or a new reference
// standing for an indirect one.
TPdfObject* Member(TPdfDoc* doc, TPdfObject* object) {
  if (!object->IsIndirect()) return object;
  // The container owns this small reference object and deletes it; the object it points to stays
  // with the cross-reference table.
  TPdfObject* reference = ObjMake<TPdfObject>();
  reference->InitReference(doc, object->object_number);
  return reference;
}

}  // namespace

// --- TPdfObject ------------------------------------------------------------------------

void TPdfObject::Init(TObject* doc) {
  // The document is kept only in the field below and not handed to the base; `doc` must really be
  // a TPdfDoc, since the cast is unchecked.
  TObject::Init(nullptr);
  class_name = kClassName;
  document = static_cast<TPdfDoc*>(doc);
  kind = PdfKind::kDirect;
  // -1 marks an object without a number; registration replaces it through SetObjectNumber.
  object_number = -1;
  generation = 0;
}

// Reached only for a kind that does not override it. References never come here by way of
// WriteToFile, which writes them itself.
void TPdfObject::InternalWriteToFile(FHANDLE) {
  PdfDiagnostic("virtual void TPdfObject::InternalWriteToFile( FHANDLE )");
}

void TPdfObject::InitReference(TPdfDoc* doc, int32_t n) {
  Init(doc);
  kind = PdfKind::kReference;
  object_number = n;
}

// Number 0 belongs to the table's free entry, so only numbers from 1 up make an object indirect.
void TPdfObject::SetObjectNumber(int32_t n) {
  object_number = n;
  kind = n > 0 ? PdfKind::kIndirect : PdfKind::kDirect;
}

// Writes the object as it appears inside another one: a direct object in full, an indirect one or
// a reference as a pointer. Object 5 of generation 0 gives "5 0 R" either way.
void TPdfObject::WriteToFile(FHANDLE file) {
  if (kind == PdfKind::kDirect) {
    InternalWriteToFile(file);
    return;
  }
  document->WriteNumber(file, object_number, 0, ' ');
  document->WriteChar(file, ' ');
  document->WriteNumber(file, generation, 0, ' ');
  document->WriteString(file, " R");
}

// Writes the definition of an indirect object, the counterpart of the pointer from WriteToFile. It
// calls InternalWriteToFile itself, because WriteToFile would write only "5 0 R" here.
void TPdfObject::WriteValueToFile(FHANDLE file) {
  if (kind != PdfKind::kIndirect) PdfDiagnostic("void TPdfObject::WriteValueToFile( FHANDLE hFile )");
  document->WriteNumber(file, object_number, 0, ' ');
  document->WriteChar(file, ' ');
  document->WriteNumber(file, generation, 0, ' ');
  document->WriteString(file, " obj\r\n");
  InternalWriteToFile(file);
  document->WriteString(file, "\r\nendobj\r\n");
}

// --- numbers, names, strings -------------------------------------------------------------

void TPdfNumber::InternalWriteToFile(FHANDLE file) { document->WriteNumber(file, value, 0, ' '); }

void TPdfName::Destroy() {
  MemFree(name);
  name = nullptr;
  TPdfObject::Destroy();
}

void TPdfName::SetName(const char* text) { name = StrAssign(name, text); }

void TPdfName::InternalWriteToFile(FHANDLE file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  document->WriteChar(file, '/');
  for (const char* p = name; p != nullptr && *p != 0; ++p) {
    // Unsigned, so that bytes above 127 compare as large and index kHex correctly: 0xE9 gives
    // digits 14 and 9, written as #E9.
    uint8_t c = uint8_t(*p);
    if (c <= 32 || c >= 127 || std::strchr("#%()/<>[]{}", c) != nullptr) {
      char escaped[3] = {'#', kHex[c >> 4], kHex[c & 15]};
      // The three characters have no terminating zero, hence the explicit length.
      document->WriteString(file, std::string_view(escaped, 3));
    } else {
      document->WriteChar(file, char(c));
    }
  }
}

void TPdfString::Destroy() {
  MemFree(text);
  text = nullptr;
  TPdfObject::Destroy();
}

// The old text is freed before the copy, so `value` must not point into it. The length is kept
// apart from the terminator, so zero bytes inside the text survive.
void TPdfString::SetText(std::string_view value) {
  MemFree(text);
  length = uint32_t(value.size());
  text = static_cast<char*>(MemAlloc(length + 1));
  MemCopy(text, value.data(), length);
  text[length] = 0;
}

void TPdfString::InternalWriteToFile(FHANDLE file) {
  document->WriteChar(file, '(');
  // Plain bytes are written in runs rather than one at a time. For a(b the "(" at i = 1 writes
  // "a", then the escape, and sets run to 2; the write after the loop adds "b".
  uint32_t run = 0;  // bytes before i that need no escape
  for (uint32_t i = 0; i < length; ++i) {
    const char* escape = nullptr;
    switch (text[i]) {
      case '\b':
        escape = "\\b";
        break;
      case '\t':
        escape = "\\t";
        break;
      case '\n':
        escape = "\\n";
        break;
      case '\f':
        escape = "\\f";
        break;
      case '\r':
        escape = "\\r";
        break;
      case '(':
        escape = "\\(";
        break;
      case ')':
        escape = "\\)";
        break;
      case '\\':
        escape = "\\\\";
        break;
      default:
        break;
    }
    if (escape == nullptr) continue;
    document->WriteBytes(file, text + run, i - run);
    document->WriteString(file, escape);
    run = i + 1;
  }
  document->WriteBytes(file, text + run, length - run);
  document->WriteChar(file, ')');
}

// --- arrays ----------------------------------------------------------------------------------

void TPdfArray::Init(TObject* doc) {
  TPdfObject::Init(doc);
  items = NewList();
}

// Deletes each item. For an indirect member that is only its reference, so the target is not
// touched.
void TPdfArray::Destroy() {
  if (items != nullptr) {
    for (int32_t i = 0; i < items->count; ++i) ObjDelete(static_cast<TObject*>(items->items[i]));
    ObjDelete(items);
    items = nullptr;
  }
  TPdfObject::Destroy();
}

void TPdfArray::AddItem(TPdfObject* object) {
  // A direct object already in the array is not added again, which also keeps Destroy from
  // deleting it twice.
  if (items->IndexOf(object) >= 0) return;
  items->Add(Member(document, object));
}

// Adds a new object on each call, so equal numbers may repeat, as in the six equal values of an
// image's colour-key Mask.
void TPdfArray::AddNumber(int32_t value) {
  TPdfNumber* number = PdfMake<TPdfNumber>(document);
  number->value = value;
  items->Add(number);
}

void TPdfArray::AddName(const char* text) {
  TPdfName* name = PdfMake<TPdfName>(document);
  name->SetName(text);
  items->Add(name);
}

void TPdfArray::InternalWriteToFile(FHANDLE file) {
  document->WriteChar(file, '[');
  for (int32_t i = 0; i < items->count; ++i) {
    static_cast<TPdfObject*>(items->items[i])->WriteToFile(file);
    document->WriteChar(file, ' ');
  }
  document->WriteChar(file, ']');
}

// --- dictionaries --------------------------------------------------------------------------

void TPdfDictionaryEntry::Destroy() {
  ObjDelete(key);
  ObjDelete(value);
  key = nullptr;
  value = nullptr;
  TObject::Destroy();
}

void TPdfDictionary::Init(TObject* doc) {
  TPdfObject::Init(doc);
  entries = NewList();
}

void TPdfDictionary::Destroy() {
  if (entries != nullptr) {
    for (int32_t i = 0; i < entries->count; ++i) ObjDelete(static_cast<TObject*>(entries->items[i]));
    ObjDelete(entries);
    entries = nullptr;
  }
  TPdfObject::Destroy();
}

// Replaces an entry of the same key, deleting its old value, so a key occurs at most once. The new
// entry goes to the end, which is also its place in the written order.
void TPdfDictionary::AddItem(const char* key, TPdfObject* value) {
  RemoveItem(key);
  TPdfDictionaryEntry* entry = ObjMake<TPdfDictionaryEntry>();
  entry->Init(nullptr);
  entry->key = PdfMake<TPdfName>(document);
  entry->key->SetName(key);
  entry->value = Member(document, value);
  entries->Add(entry);
}

void TPdfDictionary::AddNumber(const char* key, int32_t value) {
  TPdfNumber* number = PdfMake<TPdfNumber>(document);
  number->value = value;
  AddItem(key, number);
}

void TPdfDictionary::AddString(const char* key, std::string_view text) {
  TPdfString* string = PdfMake<TPdfString>(document);
  string->SetText(text);
  AddItem(key, string);
}

void TPdfDictionary::AddName(const char* key, const char* text) {
  TPdfName* name = PdfMake<TPdfName>(document);
  name->SetName(text);
  AddItem(key, name);
}

// The array is direct, so the dictionary stores and owns this very object; the caller may fill the
// returned pointer until the key is replaced or removed.
TPdfArray* TPdfDictionary::AddArray(const char* key) {
  TPdfArray* array = PdfMake<TPdfArray>(document);
  // Passes on the manager held at this moment; one set on the dictionary later does not reach the
  // array.
  array->manager = manager;
  AddItem(key, array);
  return array;
}

// Gives the object itself even where the entry holds a reference, which the manager resolves by
// number. Without a manager an indirect value comes back as null, just like a missing key; direct
// values need none.
TPdfObject* TPdfDictionary::ValueByName(const char* key) {
  for (int32_t i = 0; i < entries->count; ++i) {
    auto* entry = static_cast<TPdfDictionaryEntry*>(entries->items[i]);
    if (std::strcmp(entry->key->name, key) != 0) continue;
    if (entry->value->kind != PdfKind::kReference) return entry->value;
    return manager != nullptr ? manager->GetObject(entry->value->object_number) : nullptr;
  }
  return nullptr;
}

void TPdfDictionary::RemoveItem(const char* key) {
  for (int32_t i = 0; i < entries->count; ++i) {
    auto* entry = static_cast<TPdfDictionaryEntry*>(entries->items[i]);
    if (std::strcmp(entry->key->name, key) != 0) continue;
    // Taken out of the list first, then deleted, so the list does not keep a pointer to a dead
    // entry.
    entries->Delete(i);
    ObjDelete(entry);
    return;
  }
}

void TPdfDictionary::InternalWriteToFile(FHANDLE file) {
  document->WriteString(file, "<<\r\n");
  for (int32_t i = 0; i < entries->count; ++i) {
    auto* entry = static_cast<TPdfDictionaryEntry*>(entries->items[i]);
    entry->key->WriteToFile(file);
    document->WriteChar(file, ' ');
    entry->value->WriteToFile(file);
    document->WriteString(file, "\r\n");
  }
  document->WriteString(file, ">>");
}

// --- streams ---------------------------------------------------------------------------------

void TPdfStream::Init(TObject* doc) {
  TPdfObject::Init(doc);
  attributes = PdfMake<TPdfDictionary>(document);
  // Filter and Length are placeholders that Pack looks up and casts to these types, so they must
  // stay a direct name and a direct number until then.
  attributes->AddName("Filter", "");
  attributes->AddNumber("Length", 0);
}

void TPdfStream::InitStream(TPdfDoc* doc, TPdfObjectMgr* object_manager) {
  Init(doc);
  manager = object_manager;
  // The attributes need the manager as well, since ValueByName resolves references through their
  // own field.
  attributes->manager = object_manager;
}

void TPdfStream::Destroy() {
  ObjDelete(attributes);
  attributes = nullptr;
  MemFree(data);
  data = nullptr;
  length = capacity = 0;
  TPdfObject::Destroy();
}

void TPdfStream::Append(const void* bytes, uint32_t n) {
  // Once packed, the data may be deflated and Length is settled, so later bytes are dropped.
  if (n == 0 || packed) return;
  if (uint64_t(length) + n > kMaxStreamLength) ErrorFatal(kFatalNoMemory);
  // The limit check above keeps this 32-bit sum from wrapping.
  if (length + n > capacity) {
    // Capacity grows by half from at least 256, so many small appends cause few reallocations: 700
    // bytes into an empty stream go 256, 384, 576, 864.
    uint64_t next = capacity < 256 ? 256 : capacity;
    while (next < length + n) next += next / 2;
    // The needed size has already passed the limit check, so the cut capacity still holds it.
    if (next > kMaxStreamLength) next = kMaxStreamLength;
    data = static_cast<uint8_t*>(MemRealloc(data, size_t(next)));
    capacity = uint32_t(next);
  }
  MemCopy(data + length, bytes, n);
  length += n;
}

void TPdfStream::Prepend(std::string_view text) {
  uint32_t n = uint32_t(text.size()), held = length;
  if (n == 0 || packed) return;
  Append(text);  // room for it
  // Append has only made room; its copy at the end is overwritten. With "BT" held and "q "
  // prepended, the buffer goes from "BTq " to "BTBT" and then to "q BT". The ranges may overlap,
  // hence MemMove.
  MemMove(data + n, data, held);
  MemCopy(data, text.data(), n);
}

// Settles the bytes and the two attributes that describe them. It runs once, either from a caller
// that has finished appending, as DrawImage does, or at the latest when the stream is written.
void TPdfStream::Pack() {
  if (packed) return;
  packed = true;
  uint8_t* deflated = nullptr;
  uint32_t deflated_length = 0;
  // The result is ignored because the pointer tells the outcome: left null, for a short stream or
  // a failed compression, the data stays as it is.
  if (length > kCompressThreshold) (void)CompressBlock(data, length, &deflated, &deflated_length);
  if (deflated != nullptr) {
    MemFree(data);
    data = deflated;
    length = capacity = deflated_length;
    static_cast<TPdfName*>(attributes->ValueByName("Filter"))->SetName("FlateDecode");
  } else {
    // The placeholder name is empty, so an uncompressed stream must not write it.
    attributes->RemoveItem("Filter");
  }
  static_cast<TPdfNumber*>(attributes->ValueByName("Length"))->value = int32_t(length);
}

void TPdfStream::InternalWriteToFile(FHANDLE file) {
  // Must come first: the dictionary precedes the bytes in the file and has to carry their final
  // Length and Filter.
  Pack();
  attributes->WriteToFile(file);
  document->WriteString(file, "\r\nstream\r\n");
  document->WriteBytes(file, data, length);
  // The line break before endstream is not counted in Length.
  document->WriteString(file, "\r\nendstream");
}

// --- the cross-reference table ----------------------------------------------------------------

TPdfObject* TPdfObjectMgr::GetObject(int32_t) {
  PdfDiagnostic("virtual TPdfObject * TPdfObjectMgr::GetObject( LONG )");
  return nullptr;
}

void TPdfXrefEntry::Destroy() {
  // The table owns the objects in use, while containers hold references to them, so each
  // registered object is deleted here.
  if (type == 'n') ObjDelete(object);
  object = nullptr;
  TObject::Destroy();
}

void TPdfXref::Init(TObject* doc) {
  TObject::Init(nullptr);
  document = static_cast<TPdfDoc*>(doc);
  entries = NewList();
  // Entry 0 is the head of the free list that the PDF format requires, with generation 65535. It
  // also makes an object's number equal to its index in the list, starting at 1.
  TPdfXrefEntry* free_entry = ObjMake<TPdfXrefEntry>();
  free_entry->Init(nullptr);
  free_entry->type = 'f';
  free_entry->generation = 65535;
  entries->Add(free_entry);
}

void TPdfXref::Destroy() {
  if (entries != nullptr) {
    for (int32_t i = 0; i < entries->count; ++i) ObjDelete(static_cast<TObject*>(entries->items[i]));
    ObjDelete(entries);
    entries = nullptr;
  }
  TObject::Destroy();
}

TPdfObject* TPdfXref::GetObject(int32_t n) {
  auto* entry = static_cast<TPdfXrefEntry*>(entries->Get(n));
  return entry != nullptr ? entry->object : nullptr;
}

// Takes ownership of the object and makes it indirect. It must still be direct, as a second
// registration would give it two entries and two deletions.
void TPdfXref::AddObject(TPdfObject* object) {
  if (object->kind != PdfKind::kDirect) PdfDiagnostic("void TPdfXref::AddObject( TPdfObject * pPdfObject )");
  TPdfXrefEntry* entry = ObjMake<TPdfXrefEntry>();
  entry->Init(nullptr);
  entry->type = 'n';
  entry->generation = object->generation;
  entry->object = object;
  // The position in the list becomes the object number, which GetObject uses as its index.
  object->SetObjectNumber(entries->Add(entry));
}

// --- header and trailer ------------------------------------------------------------------------

void TPdfHeader::WriteToFile(FHANDLE file) { document->WriteString(file, "%PDF-1.4\r\n"); }

void TPdfTrailer::Destroy() {
  ObjDelete(dictionary);
  dictionary = nullptr;
  TObject::Destroy();
}

// Comes last in the file; xref_start must by then hold the byte offset of the cross-reference
// table, which readers look up from the end of the file.
void TPdfTrailer::WriteToFile(FHANDLE file) {
  document->WriteString(file, "trailer\r\n");
  dictionary->WriteToFile(file);
  document->WriteString(file, "\r\nstartxref\r\n");
  document->WriteNumber(file, xref_start, 0, ' ');
  document->WriteString(file, "\r\n%%EOF\r\n");
}

}  // namespace lv
