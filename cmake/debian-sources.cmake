# Debian's own source packages of the libraries that the Windows build compiles
# itself, because Debian ships no mingw builds of them. scripts/fetch-sources
# downloads exactly these versions (from the Debian suites the machine uses,
# with apt checking the archive's signatures) into a cache outside the source
# tree; cmake/windows-libraries.cmake checks each tarball against its SHA-256
# below before it unpacks anything. The hashes are the ones in each package's
# .dsc. Both readers expect one `set(NAME "value")` per line.
#
# For each package P in SHOW_VIEWER_DEBIAN_SOURCES, with P's name in capitals
# and '-' and '.' as '_': DEBIAN_<P>_VERSION (epoch included, as apt names it), the
# .dsc, the .orig tarball and the .debian tarball, each with its SHA-256.

set(SHOW_VIEWER_DEBIAN_SOURCES "libjpeg-turbo;giflib;libpng1.6")

# The suite that serves these versions (with its -updates and -security
# suites). They are fetched from it on every Debian release that builds the
# project, so the same commit gives the same Windows program on each.
set(SHOW_VIEWER_DEBIAN_SOURCES_SUITE "bookworm")

set(DEBIAN_LIBJPEG_TURBO_VERSION "1:2.1.5-2")
set(DEBIAN_LIBJPEG_TURBO_DSC "libjpeg-turbo_2.1.5-2.dsc")
set(DEBIAN_LIBJPEG_TURBO_DSC_SHA256 "d718ead0dfbcbc8523665c02a7f7152e31039ded641d022868722623bb3b486d")
set(DEBIAN_LIBJPEG_TURBO_ORIG "libjpeg-turbo_2.1.5.orig.tar.gz")
set(DEBIAN_LIBJPEG_TURBO_ORIG_SHA256 "254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c")
set(DEBIAN_LIBJPEG_TURBO_DEBIAN "libjpeg-turbo_2.1.5-2.debian.tar.xz")
set(DEBIAN_LIBJPEG_TURBO_DEBIAN_SHA256 "cdb2433c2f7101345c1ffa14efb943787c675b86354691a32490845fe4bc9237")

set(DEBIAN_GIFLIB_VERSION "5.2.1-2.5+deb12u1")
set(DEBIAN_GIFLIB_DSC "giflib_5.2.1-2.5+deb12u1.dsc")
set(DEBIAN_GIFLIB_DSC_SHA256 "5206a92fd4a057768f429033a3a80bc1e06453f6c60dfec243d8188fa6ade3f4")
set(DEBIAN_GIFLIB_ORIG "giflib_5.2.1.orig.tar.gz")
set(DEBIAN_GIFLIB_ORIG_SHA256 "31da5562f44c5f15d63340a09a4fd62b48c45620cd302f77a6d9acf0077879bd")
set(DEBIAN_GIFLIB_DEBIAN "giflib_5.2.1-2.5+deb12u1.debian.tar.xz")
set(DEBIAN_GIFLIB_DEBIAN_SHA256 "efa4369de943f7918c2b0b049a125268937ab12039ea6ed01d34ab2125def0df")

# libpng, for PNG images inside icons and cursors; it builds over the zlib of
# Debian's libz-mingw-w64-dev.
set(DEBIAN_LIBPNG1_6_VERSION "1.6.39-2+deb12u5")
set(DEBIAN_LIBPNG1_6_DSC "libpng1.6_1.6.39-2+deb12u5.dsc")
set(DEBIAN_LIBPNG1_6_DSC_SHA256 "7b86211030a34deb6b0a2cd7e1d9db0fe92443fd30cab537fb89b1e7f7c9f188")
set(DEBIAN_LIBPNG1_6_ORIG "libpng1.6_1.6.39.orig.tar.gz")
set(DEBIAN_LIBPNG1_6_ORIG_SHA256 "a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441")
set(DEBIAN_LIBPNG1_6_DEBIAN "libpng1.6_1.6.39-2+deb12u5.debian.tar.xz")
set(DEBIAN_LIBPNG1_6_DEBIAN_SHA256 "ab14906eda9fddf14cbb1e589b9ba7439c22e233dc3c5e3cf9356c9625565a82")
