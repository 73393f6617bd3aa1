// Installs a PostScript printer in the current Wine prefix, for the print
// tests: the system's PostScript driver with a small description file of
// our own, printing to a file.
//   install_printer NAME PORT [default]
// PORT is a file name (C:\out.ps): each job replaces it with PostScript.
// A printer already installed is left as it is.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// The printer description: A4 and Letter, colour, PostScript level 3.
const char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*ModelName: \"Lumivar Test Printer\"\n"
    "*NickName: \"Lumivar Test Printer\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: True\n"
    "*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
    "*PageSize Letter/Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
    "*DefaultImageableArea: A4\n"
    "*ImageableArea A4/A4: \"0 0 595 842\"\n"
    "*ImageableArea Letter/Letter: \"0 0 612 792\"\n"
    "*DefaultPaperDimension: A4\n"
    "*PaperDimension A4/A4: \"595 842\"\n"
    "*PaperDimension Letter/Letter: \"612 792\"\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: install_printer NAME PORT [default]\n");
    return 2;
  }
  // The description goes where the driver looks for it: the version-3
  // folder of the printer-driver directory.
  char folder[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof folder,
                                  &needed)) {
    std::fprintf(stderr, "GetPrinterDriverDirectory: %lu\n", GetLastError());
    return 1;
  }
  std::strncat(folder, "\\3", sizeof folder - std::strlen(folder) - 1);
  CreateDirectoryA(folder, nullptr);
  char ppd[MAX_PATH];
  std::snprintf(ppd, sizeof ppd, "%s\\%s.ppd", folder, argv[1]);
  for (char* c = ppd + std::strlen(folder) + 1; *c != '\0'; ++c)
    if (*c == ' ') *c = '_';
  FILE* f = std::fopen(ppd, "wb");
  if (f == nullptr) return 1;
  std::fwrite(kPpd, 1, sizeof kPpd - 1, f);
  std::fclose(f);

  DRIVER_INFO_3A driver = {};
  driver.cVersion = 3;
  driver.pName = argv[1];
  driver.pDriverPath = const_cast<char*>("wineps.drv");
  driver.pDataFile = ppd;
  driver.pConfigFile = const_cast<char*>("wineps.drv");
  if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driver), 0)) {
    std::fprintf(stderr, "AddPrinterDriverEx: %lu\n", GetLastError());
    return 1;
  }
  PRINTER_INFO_2A info = {};
  info.pPrinterName = argv[1];
  info.pPortName = argv[2];
  info.pDriverName = argv[1];
  info.pPrintProcessor = const_cast<char*>("WinPrint");
  info.pDatatype = const_cast<char*>("RAW");
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (printer == nullptr && GetLastError() == ERROR_PRINTER_ALREADY_EXISTS) return 0;
  if (printer == nullptr) {
    std::fprintf(stderr, "AddPrinter: %lu\n", GetLastError());
    return 1;
  }
  ClosePrinter(printer);
  if (argc > 3 && std::strcmp(argv[3], "default") == 0 && !SetDefaultPrinterA(argv[1])) {
    std::fprintf(stderr, "SetDefaultPrinter: %lu\n", GetLastError());
    return 1;
  }
  return 0;
}
