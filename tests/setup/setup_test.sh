#!/usr/bin/env bash
# What scripts/setup changes on made-up machines: a kernel that runs i386
# programs itself, one that cannot, one that lost its binfmt entry when it
# restarted, one with a qemu too old for Wine, one without the npm packages,
# one that lacks nothing; a person who answers yes or no on a terminal; a user
# without root.
#
# Each run of setup sees the real system through a private mount namespace,
# with the made-up machine's apt sources, binfmt_misc and Wine folder mounted
# over the real ones, and stand-ins for apt-get, dpkg, dpkg-query, npm and sudo
# first on PATH (stubs/) that record what would change. Setup runs from a
# source tree of the machine's own, whose npm packages it reads and installs. Without root, or
# where mount namespaces are not allowed, the test says why and ends with 77
# (skipped).
#
#   setup_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
cannot_run_here=77

Skip() {
  echo "setup_test: not run: $*"
  exit $cannot_run_here
}
[ "$(id -u)" -eq 0 ] || Skip "running setup in a private mount namespace needs root"
unshare --mount true 2>/dev/null || Skip "this system allows no private mount namespace (unshare --mount)"
for folder in /etc/apt/sources.list.d /proc/sys/fs/binfmt_misc /usr/lib/wine; do
  [ -d "$folder" ] || Skip "$folder is missing, and the made-up machine's is mounted over it"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Readable by the user the runs without root run as.
chmod 755 "$scratch"

# How setup installs the npm packages, in each of these folders: never with
# their install scripts.
npm_ci="npm ci --ignore-scripts --no-audit --no-fund --loglevel=error"
npm_folders=(tools/lint tests/browser)
npm_ci_everywhere=("$npm_ci in tools/lint" "$npm_ci in tests/browser")

registration=':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:F'
backports_source='Types: deb
URIs: http://mirror.example/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'

# A Debian 12 machine with every package setup installs, the i386 Wine and
# the i386 architecture included, and with the backports source and a recent
# qemu; its kernel runs no i386 programs and no binfmt entry is registered.
# The cases take away what they need.
NewMachine() {
  machine=$scratch/$1
  mkdir -p "$machine"/{sources.list.d,binfmt_misc,wine}
  : >"$machine/absent"
  : >"$machine/changes"
  echo "qemu-user 1:10.0.2+ds-2~bpo12+1" >"$machine/versions"
  echo i386 >"$machine/architectures"
  printf 'Types: deb\nURIs: http://mirror.example/debian\nSuites: bookworm bookworm-updates\nComponents: main\n' \
    >"$machine/sources.list.d/debian.sources"
  echo "$backports_source" >"$machine/sources.list.d/bookworm-backports.sources"
  : >"$machine/binfmt_misc/register"
  echo enabled >"$machine/binfmt_misc/status"
  install -m 755 "$here/wine" "$machine/wine/wine"
  # cmake/wine-run, which setup asks whether 32-bit programs run, only looks
  # for these two.
  printf '#!/bin/sh\nexit 1\n' >"$machine/wine/wine64"
  cp "$machine/wine/wine64" "$machine/wine/wineserver"
  chmod 755 "$machine/wine/wine64" "$machine/wine/wineserver"
  # The source tree: setup and wine-run are the real ones, and the npm
  # packages that each lock pins are installed.
  local tree=$machine/source folder
  mkdir -p "$tree/scripts" "$tree/cmake"
  ln -s "$source_dir/scripts/setup" "$tree/scripts/setup"
  ln -s "$source_dir/cmake/wine-run" "$tree/cmake/wine-run"
  for folder in "${npm_folders[@]}"; do
    mkdir -p "$tree/$folder/node_modules"
    cp "$source_dir/$folder/package.json" "$source_dir/$folder/package-lock.json" "$tree/$folder"
    cp "$tree/$folder/package-lock.json" "$tree/$folder/node_modules/.package-lock.json"
  done
}

# Machines as setup first finds them.
KernelRunsI386() { touch "$machine/kernel-runs-i386"; }
LacksNpmPackages() {
  local folder
  for folder in "${npm_folders[@]}"; do
    rm "$machine/source/$folder/node_modules/.package-lock.json"
  done
}
Lacks() { printf '%s\n' "$@" >>"$machine/absent"; }
LacksThe32BitPart() {
  Lacks wine32:i386 qemu-user
  : >"$machine/architectures"
  rm "$machine/wine/wine" "$machine/sources.list.d/bookworm-backports.sources"
}
# A qemu-i386 entry, enabled, whose interpreter says it is this version.
Registered() {
  local interpreter=$machine/qemu-i386-$1
  printf '#!/bin/sh\necho "qemu-i386 version %s"\n' "$1" >"$interpreter"
  chmod 755 "$interpreter"
  printf 'enabled\ninterpreter %s\nflags: F\noffset 0\nmagic 7f454c4601010100000000000000000002000300\n' \
    "$interpreter" >"$machine/binfmt_misc/qemu-i386"
}

# Runs setup on the machine: through a pipe, on a terminal given the answer
# if any, or through a pipe as a user without root (nobody), whose sudo is
# the stand-in. Its output goes to $machine/output, its exit status to
# $status.
RunSetup() {
  local how=$1 input=""
  [ $# -lt 2 ] || input="$2"$'\n'
  local command
  command=$(printf '%q ' env "PATH=$here/stubs:$PATH" "SETUP_TEST_MACHINE=$machine" \
    "$machine/source/scripts/setup")
  case $how in
    terminal) command="script -qec $(printf '%q' "$command") /dev/null" ;;
    without-root)
      chmod -R a+rwX "$machine"
      command="setpriv --reuid=65534 --regid=65534 --clear-groups $command"
      ;;
  esac
  # The bind mounts must all be in place before setup runs: set -e. The
  # inner shell expands its own arguments.
  status=0
  # shellcheck disable=SC2016
  printf '%s' "$input" | unshare --mount bash -c '
    set -e
    mount --bind "$1/sources.list.d" /etc/apt/sources.list.d
    mount --bind "$1/binfmt_misc" /proc/sys/fs/binfmt_misc
    mount --bind "$1/wine" /usr/lib/wine
    eval "$2"' _ "$machine" "$command" 2>&1 | tr -d '\r' >"$machine/output" || status=$?
}

failures=0
Fail() {
  echo "FAILED  $behaviour: $*"
  echo "        setup said:"
  sed 's/^/          /' "$machine/output"
  failures=$((failures + 1))
}

ExpectStatus() { [ "$status" -eq "$1" ] || Fail "ended with $status, not $1"; }
# The calls to apt-get and dpkg that change the machine, in order.
ExpectChanges() {
  local made expected
  made=$(paste -sd ';' "$machine/changes")
  expected=$(printf '%s\n' "$@" | paste -sd ';')
  [ "$made" = "$expected" ] || Fail "made the changes \"$made\" instead of \"$expected\""
}
ExpectSaid() {
  grep -qF -- "$1" "$machine/output" || Fail "did not say \"$1\""
}
ExpectNotSaid() {
  ! grep -qF -- "$1" "$machine/output" || Fail "said \"$1\""
}
ExpectSilent() {
  [ ! -s "$machine/output" ] || Fail "said something"
}
ExpectRegistered() {
  [ "$(cat "$machine/binfmt_misc/register")" = "$registration" ] ||
    Fail "registered \"$(cat "$machine/binfmt_misc/register")\" with binfmt_misc"
}
ExpectNothingRegistered() {
  [ ! -s "$machine/binfmt_misc/register" ] || Fail "registered an entry with binfmt_misc"
}
ExpectBackportsSource() {
  [ "$(cat "$machine/sources.list.d/bookworm-backports.sources" 2>/dev/null)" = "$backports_source" ] ||
    Fail "did not add the backports source from the machine's mirror"
}
ExpectNoBackportsSource() {
  [ ! -e "$machine/sources.list.d/bookworm-backports.sources" ] || Fail "added the backports source"
}

behaviour="a kernel that runs i386 programs gets the i386 Wine and no qemu"
NewMachine kernel-runs-i386
LacksThe32BitPart
KernelRunsI386
RunSetup pipe
ExpectStatus 0
ExpectChanges "dpkg --add-architecture i386" "apt-get update -qq" "apt-get install -y -qq wine32:i386"
ExpectNoBackportsSource
ExpectNothingRegistered
ExpectSaid "The i386 Wine runs here; nothing more to set up."

behaviour="a kernel that cannot run i386 programs gets qemu from backports, registered"
NewMachine kernel-without-i386
LacksThe32BitPart
RunSetup pipe
ExpectStatus 0
ExpectChanges "dpkg --add-architecture i386" "apt-get update -qq" "apt-get install -y -qq wine32:i386" \
  "apt-get update -qq" "apt-get install -y -qq --no-install-recommends -t bookworm-backports qemu-user"
ExpectBackportsSource
ExpectRegistered
ExpectNotSaid "setup:"

behaviour="on a terminal, yes makes the changes listed, qemu's only if the kernel needs it"
NewMachine terminal-yes
LacksThe32BitPart
LacksNpmPackages
RunSetup terminal y
ExpectStatus 0
ExpectChanges "dpkg --add-architecture i386" "apt-get update -qq" "apt-get install -y -qq wine32:i386" \
  "apt-get update -qq" "apt-get install -y -qq --no-install-recommends -t bookworm-backports qemu-user" \
  "${npm_ci_everywhere[@]}"
ExpectBackportsSource
ExpectRegistered
ExpectSaid "  - add the i386 architecture to dpkg"
ExpectSaid "  - install with apt-get: wine32:i386"
ExpectSaid "  - install with npm ci, into tools/lint/node_modules in this clone"
ExpectSaid "  - install with npm ci, into tests/browser/node_modules in this clone"
ExpectSaid "  and, only if this kernel cannot run 32-bit programs itself:"
ExpectSaid "    - add the apt source /etc/apt/sources.list.d/bookworm-backports.sources"
ExpectSaid "    - install with apt-get: qemu-user from bookworm-backports"
ExpectSaid "    - register /usr/bin/qemu-i386 for i386 programs with binfmt_misc"
ExpectSaid "Go ahead? [y/N]"

for answer in n ""; do
  behaviour="on a terminal, answering \"$answer\" changes nothing, npm's packages included, and says what will not work"
  NewMachine "terminal-no-$answer"
  LacksThe32BitPart
  LacksNpmPackages
  RunSetup terminal "$answer"
  ExpectStatus 0
  ExpectChanges
  ExpectNoBackportsSource
  ExpectNothingRegistered
  for folder in "${npm_folders[@]}"; do
    [ ! -e "$machine/source/$folder/node_modules/.package-lock.json" ] ||
      Fail "installed the npm packages of $folder"
  done
  ExpectSaid "If you answer no, nothing is changed, and:"
  ExpectSaid "  - the 32-bit product does not run here"
  ExpectSaid "  - the docs tests that run the linters fail"
  ExpectSaid "  - the browser test fails"
  ExpectSaid "setup: 32-bit programs will not run here: nothing changed, as answered"
  ExpectSaid "setup: not installed, as answered: the linters of the docs tests"
  ExpectSaid "setup: not installed, as answered: the library that drives the browser"
done

behaviour="on a terminal, no to the packages the build needs changes nothing and fails"
NewMachine terminal-no-build
Lacks cmake valgrind wine32:i386
RunSetup terminal n
ExpectStatus 1
ExpectChanges
ExpectSaid "  - install with apt-get: cmake valgrind"
ExpectSaid "scripts/run and scripts/test stop"
ExpectSaid "setup: nothing changed; building and testing need cmake valgrind"

behaviour="missing packages the build needs are installed, and nothing for 32-bit programs"
NewMachine build-packages
Lacks cmake valgrind
KernelRunsI386
RunSetup pipe
ExpectStatus 0
ExpectChanges "apt-get update -qq" "apt-get install -y -qq cmake valgrind"
ExpectNothingRegistered

behaviour="after a restart only the binfmt entry is made again, once asked"
NewMachine restarted
RunSetup terminal y
ExpectStatus 0
ExpectChanges
ExpectRegistered
ExpectSaid "  - register /usr/bin/qemu-i386 for i386 programs with binfmt_misc"
ExpectNotSaid "only if"

behaviour="a registered qemu too old for Wine is replaced by one from backports"
NewMachine old-qemu
echo "qemu-user 1:7.2+dfsg-7+deb12u13" >"$machine/versions"
Registered 7.2.0
RunSetup pipe
ExpectStatus 0
ExpectChanges "apt-get update -qq" "apt-get install -y -qq --no-install-recommends -t bookworm-backports qemu-user"
[ "$(cat "$machine/binfmt_misc/qemu-i386")" = -1 ] || Fail "did not remove the old qemu-i386 entry"
ExpectRegistered

behaviour="without root, every change to the machine goes through sudo, and npm ci runs as the user"
NewMachine through-sudo
LacksThe32BitPart
Lacks cmake
LacksNpmPackages
RunSetup without-root
ExpectStatus 0
ExpectChanges "sudo apt-get update -qq" "sudo apt-get install -y -qq cmake" \
  "sudo dpkg --add-architecture i386" "sudo apt-get update -qq" "sudo apt-get install -y -qq wine32:i386" \
  "sudo apt-get update -qq" "sudo apt-get install -y -qq --no-install-recommends -t bookworm-backports qemu-user" \
  "${npm_ci_everywhere[@]}"
ExpectBackportsSource
ExpectRegistered

behaviour="without root, and with a sudo that asks for a password, the 32-bit part is left, said in one line"
NewMachine sudo-asks-password
LacksThe32BitPart
touch "$machine/sudo-asks-password"
RunSetup without-root
ExpectStatus 0
ExpectChanges
ExpectNoBackportsSource
ExpectNothingRegistered
[ "$(cat "$machine/output")" = "setup: 32-bit programs will not run here: setting them up needs root, or sudo" ] ||
  Fail "did not say why in one line"

# The lock of tools/lint pins markdownlint-cli2 among others.
for installed in none another-version; do
  behaviour="through a pipe, npm packages that differ from the lock ($installed installed) are installed with npm ci, without install scripts"
  NewMachine "npm-packages-$installed"
  KernelRunsI386
  if [ $installed = none ]; then
    LacksNpmPackages
  else
    sed -i '/"node_modules\/markdownlint-cli2": {/,/"version"/ s/"version": "[^"]*"/"version": "0.0.1"/' \
      "$machine/source/tools/lint/node_modules/.package-lock.json"
  fi
  RunSetup pipe
  ExpectStatus 0
  if [ $installed = none ]; then
    ExpectChanges "${npm_ci_everywhere[@]}"
    ExpectSaid "Installing: the npm packages of tests/browser (npm ci)"
  else
    ExpectChanges "$npm_ci in tools/lint"
    ExpectNotSaid "tests/browser"
  fi
  ExpectSaid "Installing: the npm packages of tools/lint (npm ci)"
  ExpectNotSaid "Go ahead?"
done

# On a terminal, with only the npm packages missing: the answer typed
# ("" for none), and whether npm ci runs.
while read -r typed runs_npm; do
  answer=${typed//\"/}
  behaviour="on a terminal, the npm packages are listed and asked about; after \"$answer\", npm ci runs: $runs_npm"
  NewMachine "npm-asked-${answer:-nothing}"
  KernelRunsI386
  LacksNpmPackages
  RunSetup terminal "$answer"
  ExpectStatus 0
  ExpectSaid "  - install with npm ci, into tools/lint/node_modules in this clone"
  ExpectSaid "  - install with npm ci, into tests/browser/node_modules in this clone"
  ExpectSaid "Go ahead? [y/N]"
  if [ "$runs_npm" = yes ]; then
    ExpectChanges "${npm_ci_everywhere[@]}"
  else
    ExpectChanges
    ExpectSaid "setup: not installed, as answered: the linters of the docs tests"
    ExpectNotSaid "32-bit"
  fi
done <<'CASES'
y   yes
n   no
""  no
CASES

for kind in kernel qemu; do
  behaviour="with nothing missing ($kind runs i386 programs), nothing changes and nothing is asked"
  NewMachine "nothing-missing-$kind"
  if [ $kind = kernel ]; then
    KernelRunsI386
  else
    Registered 10.0.2
  fi
  RunSetup terminal
  ExpectStatus 0
  ExpectChanges
  ExpectNothingRegistered
  ExpectSilent
done

if [ $failures -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "setup_test: every case passed"
