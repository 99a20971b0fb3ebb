// The reader's installers in doc\acrowin, and their command lines.
#include "base/buf.h"
#include "check_internal.h"
#include "manuals/catalogue.h"
#include "manuals/viewer.h"
#include "pe_version.h"

namespace disccheck {

namespace {

// The kit's stand-in (tools/standin) says so in its version resource: under
// an installer's name it makes a trial disc, never one to press.
void Check_Not_Stand_In(const Disc& disc, const Disc_Entry* installer) {
  // Returns without a finding when the entry is absent, a folder, unreadable or has no version
  // resource, so absent installers are reported by Check_Installers instead.
  std::string bytes;
  Pe_Version version;
  if (!installer || installer->isDir || !Disc_Read(disc, *installer, &bytes) ||
      !Pe_Read_Version((const unsigned char*)bytes.data(), bytes.size(), &version))
    return;
  // The pointer is null when the resource carries no InternalName, so it is tested before
  // comparing.
  const std::string* name = Pe_Version_Value(version, "InternalName");
  if (name && *name == "DocViewer stand-in")
    Add(0, installer->path, 0, "a stand-in installer: replace it before pressing");
}

}  // namespace

void Check_Installers(const Disc& disc, const std::vector<Root>& roots) {
  const Disc_Entry* doc = Disc_Find(disc, "", "doc");
  const Disc_Entry* acrowin = doc ? Find_Named(disc, doc->path, "acrowin") : NULL;
  // Each row gives the language id the program passes for that system, the wording for the report,
  // and the installer names in the order the program tries them.
  static const struct { int languageId; const char* system; const char* names[2]; } kPairs[] = {
      {1033, "non-Japanese systems", {"ar40eng.exe", "acrow32.exe"}},
      {JAPANESE_LANGUAGE_ID, "Japanese systems", {"ar40jpn.exe", "acrow32j.exe"}}};
  // With no acrowin folder the findings still name "doc/acrowin".
  std::string folder = acrowin ? acrowin->path : "doc/acrowin";
  for (const auto& pair : kPairs) {
    const Disc_Entry* first = acrowin ? Find_Named(disc, acrowin->path, pair.names[0]) : NULL;
    const Disc_Entry* second = acrowin ? Find_Named(disc, acrowin->path, pair.names[1]) : NULL;
    Check_Not_Stand_In(disc, first);
    Check_Not_Stand_In(disc, second);
    // Both names missing is an error and only the first missing is a warning; a missing second
    // name alone raises nothing.
    if (!first && !second)
      Add(1, folder, 0, std::string("holds neither ") + pair.names[0] + " nor " + pair.names[1] + ": " +
                            pair.system + " without the reader cannot install it (the program asks for the disc again and again)");
    else if (!first)
      Add(0, folder, 0, std::string("holds no ") + pair.names[0] + ": " + pair.system +
                            " start the second choice, " + pair.names[1]);
    // Command lengths are checked for both names on every root, whether or not the files exist.
    for (int which = 0; which < 2; which++)
      for (const Root& root : roots) {
        char command[256];
        // A command that does not fit the 256-byte buffer is measured as the quoted full path for
        // the length finding.
        if (!Viewer_Installer_Command(pair.languageId, which, root.path.c_str(), command, dimof(command)))
          Check_Length(0, ("\"" + root.path + "\\doc\\acrowin\\" + pair.names[which] + "\"").size(), root,
                       std::string("the installer command line for ") + pair.names[which], folder, 0,
                       "the program never starts it");
      }
  }
}

}  // namespace disccheck
