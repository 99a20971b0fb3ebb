# The disc authors' kit for Linux build servers: `cmake --build --preset kit
# --target package` makes build/kit/docviewer-authoring_2.00_amd64.deb (CPack,
# DEB). It carries
#
#   usr/bin/mkloc, usr/bin/disccheck         this build's tools
#   usr/bin/discpack, usr/bin/discpreview    launchers of the scripts below
#   usr/lib/docviewer/tools/...              discpack.py, discpreview.py and the
#                                            Wine machinery they share (winekit)
#   usr/lib/docviewer/src/resources/resource.h   the dialogs' control ids
#   usr/lib/docviewer/windows/               the Windows helpers discpreview runs:
#                                            robot, its measuring hooks, the
#                                            stand-in reader, the warm-up window
#   usr/share/docviewer/sample-disc/         the sample disc: the release zip's, made a
#                                            trial disc (the stand-in under the
#                                            installers' names), which passes disccheck
#   usr/share/docviewer/engine_loc.txt       its texts' UTF-8 source
#   usr/share/docviewer/standin/             stand-in installers for a trial disc
#   usr/share/doc/docviewer-authoring/       the guides, changelog.gz, copyright
#   usr/share/man/man1/                      a page per tool
#
# As Debian builds packages: the programs with dpkg-buildflags' hardening
# (cmake/kit_flags.cmake, which the kit preset includes), stripped; a native
# package's changelog (the version has no Debian revision); a machine-readable
# copyright file; nothing written under /usr at run time (the launchers run
# Python without byte-code; prerm removes any a direct run left).
#
# The Windows pieces come from the win64 and win32 builds (DV_WIN64_DIR,
# DV_WIN32_DIR), which scripts/setup.sh builds first.
if(NOT DV_WIN64_DIR OR NOT DV_WIN32_DIR)
  message(FATAL_ERROR "The kit needs DV_WIN64_DIR and DV_WIN32_DIR (the win64 and win32 build folders)")
endif()

set(lib usr/lib/docviewer)
set(share usr/share/docviewer)

install(TARGETS mkloc disccheck RUNTIME DESTINATION usr/bin)
# Stripped as dh_strip does (CPACK_STRIP_FILES strips the symbols): without
# the compiler's .comment notes either.
find_program(DV_OBJCOPY objcopy REQUIRED)
install(CODE "
  foreach(tool mkloc disccheck)
    execute_process(COMMAND \"${DV_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin/\${tool}\" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"objcopy --remove-section=.comment failed on \${tool}\")
    endif()
  endforeach()
")
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/kit/discpack ${CMAKE_SOURCE_DIR}/tools/kit/discpreview
  DESTINATION usr/bin)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/discpack/discpack.py DESTINATION ${lib}/tools/discpack)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/tools/discpreview/ DESTINATION ${lib}/tools/discpreview
  USE_SOURCE_PERMISSIONS FILES_MATCHING PATTERN "*.py" PATTERN "__pycache__" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/tools/winekit DESTINATION ${lib}/tools
  USE_SOURCE_PERMISSIONS PATTERN "__pycache__" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/src/resources/resource.h DESTINATION ${lib}/src/resources)

# The Windows helpers, x86_64 (they drive either build's programs), beside
# each other as discpreview expects them, with the i686 robot pair that
# measures inside a 32-bit DOCVIEW.EXE.
foreach(helper robot.exe robot_hook.dll standin.exe warmup.exe)
  install(FILES ${DV_WIN64_DIR}/${helper} DESTINATION ${lib}/windows)
endforeach()
install(FILES ${DV_WIN32_DIR}/robot32.exe ${DV_WIN32_DIR}/robot_hook32.dll DESTINATION ${lib}/windows)

# The sample disc: the release zip's (the i686 program, its texts, catalogue
# and manuals) made a trial disc, with the i686 stand-in under the four
# installers' names (it acts as an installer when its name starts with ar40
# or acrow), so that disccheck passes it and discpack packs it as it is;
# disccheck warns of each stand-in, so that none is pressed.
install(FILES ${DV_WIN32_DIR}/DOCVIEW.EXE ${DV_WIN32_DIR}/disc/ENGINE.LOC DESTINATION ${share}/sample-disc)
install(DIRECTORY ${DV_WIN32_DIR}/disc/doc/ DESTINATION ${share}/sample-disc/doc
  FILES_MATCHING PATTERN "doc.ini" PATTERN "*.pdf" PATTERN "acrowin" EXCLUDE)
foreach(installer ar40eng.exe acrow32.exe ar40jpn.exe acrow32j.exe)
  install(FILES ${DV_WIN32_DIR}/standin.exe DESTINATION ${share}/sample-disc/doc/acrowin RENAME ${installer})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/disc/engine_loc.txt DESTINATION ${share})
# The stand-in alone, for an author's own trial disc.
install(FILES ${DV_WIN32_DIR}/standin.exe DESTINATION ${share}/standin)
install(FILES ${CMAKE_SOURCE_DIR}/docs/authoring.md ${CMAKE_SOURCE_DIR}/disc/GUIDE.TXT
  ${CMAKE_SOURCE_DIR}/docs/discpreview.png ${CMAKE_SOURCE_DIR}/docs/discpreview-findings.png
  ${CMAKE_SOURCE_DIR}/docs/discpreview-titles.png
  DESTINATION usr/share/doc/docviewer-authoring)
install(FILES ${CMAKE_SOURCE_DIR}/tools/kit/copyright DESTINATION usr/share/doc/docviewer-authoring)
# lintian's overrides, each with the reason it is a false positive.
install(FILES ${CMAKE_SOURCE_DIR}/tools/kit/lintian-overrides DESTINATION usr/share/lintian/overrides
  RENAME docviewer-authoring)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The changelog as a native package has it, compressed as dh_compress does
# (gzip -9n: no name or time stamp, so two builds give the same bytes).
set(changelog ${CMAKE_SOURCE_DIR}/tools/kit/changelog)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${Python3_EXECUTABLE} -B -c
    "import gzip,sys; d=open(sys.argv[1],'rb').read(); open(sys.argv[2],'wb').write(gzip.compress(d,9,mtime=0))"
    ${changelog} ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${changelog} VERBATIM)
add_custom_target(kit_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION usr/share/doc/docviewer-authoring)
# A manual page per tool, from the tool's own --help (run with the installed
# kit's paths, as the launchers give them, so its defaults are the kit's) and
# its page source in tools/kit/man (FILES, EXAMPLES, ...); dated by the changelog.
set(man ${CMAKE_BINARY_DIR}/man)
set(pages)
set(py ${Python3_EXECUTABLE};-B)
file(GLOB_RECURSE scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/discpack/*.py
  ${CMAKE_SOURCE_DIR}/tools/discpreview/*.py)
foreach(page
    "mkloc|build, check and translate DocViewer's string file ENGINE.LOC|$<TARGET_FILE:mkloc>"
    "disccheck|check a DocViewer disc folder or ISO image as the program reads it|$<TARGET_FILE:disccheck>"
    "discpack|build the checked ISO image of a DocViewer disc|${py};${CMAKE_SOURCE_DIR}/tools/discpack/discpack.py;--disccheck;/usr/bin/disccheck"
    "discpreview|preview and measure every dialog of a DocViewer disc in every language|${py};${CMAKE_SOURCE_DIR}/tools/discpreview/discpreview.py;--build;/${lib}/windows;--mkloc;/usr/bin/mkloc;--resources;/${lib}/src/resources/resource.h")
  string(REPLACE "|" ";" parts "${page}")
  list(POP_FRONT parts name summary)
  add_custom_command(OUTPUT ${man}/${name}.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man}
    COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tools/kit/mkman.py ${name} "${summary}" ${man}/${name}.1.gz
            ${CMAKE_SOURCE_DIR}/tools/kit/man/${name}.txt ${changelog} ${parts}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/kit/mkman.py ${CMAKE_SOURCE_DIR}/tools/kit/man/${name}.txt ${changelog}
            mkloc disccheck ${scripts}
    VERBATIM)
  list(APPEND pages ${man}/${name}.1.gz)
endforeach()
add_custom_target(kit_man ALL DEPENDS ${pages})
install(FILES ${pages} DESTINATION usr/share/man/man1)
# Byte-code a direct run of a script as root may have left beside it is
# removed with the package, so that apt purge leaves nothing behind.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/tools/kit/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME docviewer-authoring)
set(CPACK_PACKAGE_VENDOR "Tamlo International")
set(CPACK_PACKAGE_VERSION 2.00)
set(CPACK_PACKAGE_CONTACT "Tamlo International <support@tamlo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tools to author, check and preview DocViewer discs")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "mkloc builds and checks the string file ENGINE.LOC and exchanges its
translations as PO files; disccheck checks a disc folder or ISO image as the
program reads it; discpack builds the checked image; discpreview runs the
disc's DOCVIEW.EXE under Wine in every language and measures every dialog.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The disc's own DOCVIEW.EXE is an i686 program: the preview runs it with
# 32-bit Wine. wine32 is an i386 package that satisfies amd64 packages
# (Multi-Arch: foreign), so this is the relation Debian's own wine64 declares:
# Recommends, installed by default wherever the i386 architecture is added, and
# no obstacle where it is not (an x86_64 DOCVIEW.EXE needs only wine64, and
# discpreview names what to install when a disc needs it). A Depends could not
# be met on a machine without i386, and apt would refuse the whole kit.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine32")
# What the scripts call: Python, Wine (the 64-bit loader runs the helpers),
# an X server of their own, the image tools, the fonts the preview draws with,
# and the sandbox the disc's program runs in (bubblewrap; unshare and mount
# from util-linux and mount, which Debian always has).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "python3, wine, wine64, xvfb, x11-utils, imagemagick, xorriso, fontconfig, fonts-wqy-microhei, fonts-tlwg-loma-ttf, fonts-wine, bubblewrap")
set(CPACK_DEBIAN_FILE_NAME docviewer-authoring_2.00_amd64.deb)
set(CPACK_PACKAGE_FILE_NAME docviewer-authoring_2.00_amd64)
set(CPACK_SET_DESTDIR OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_INSTALL_PREFIX /)
include(CPack)
