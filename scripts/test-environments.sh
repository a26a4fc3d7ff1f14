#!/usr/bin/env bash
# Runs tests of the test configuration again (build/test and build/release, as ./test.sh built
# them) in the environments a user's or a CI machine may have besides the one ./test.sh ran in:
# another locale (LANG=C, LANG unset), no X fonts (SDL cannot draw its message boxes and the
# program writes its messages to the standard error instead), and an ordinary user instead of
# root (whose rights the modes decide). By default the program's own runs (the CTest entries
# "program.*": they meet the locale, the fonts and the user's rights); a CTest regex chooses
# others ("." for every test of the test configuration).
#
#   scripts/test-environments.sh [--user NAME] [--fonts DIR] [--only NUMBER...] [regex]
#
# --user NAME    the ordinary user of the runs as one (default orvtester; made with useradd,
#                without a password or a login shell, when the script runs as root and there is
#                no such user). The build folder must be readable by that user; its Testing
#                folder is lent to the user for the run.
# --fonts DIR    the X font folder of the runs with fonts, on a machine without xfonts-base
#                (default: the X server's own font path, where scripts/setup.sh installs them)
# --only N...    only the environments of those numbers (as listed at the start)
#
# Each environment is a locale, X fonts or none, and a user; the runs without fonts give the
# virtual display only the server's built-in fonts (-fp built-ins), which have none that SDL's
# message box asks for. The output ends with one line per environment; exit status 1 when any
# failed or could not run.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
source scripts/sanitized.sh

user=orvtester
fonts=
only=()
regex='^program\.'
while [ $# -gt 0 ]; do
    case $1 in
        --user) user=$2; shift 2 ;;
        --fonts) fonts=$2; shift 2 ;;
        --only) shift; while [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; do only+=("$1"); shift; done ;;
        -h|--help) sed -n '2,24p' "$0"; exit 0 ;;
        *) regex=$1; shift ;;
    esac
done

build=$PWD/$ORV_TEST_BUILD
if [ ! -f "$build/CTestTestfile.cmake" ]; then
    echo "FAIL: $build has no tests: build it first (./test.sh)"
    exit 1
fi
me=$(id -un)

# <locale: C.UTF-8, C or unset> <fonts: fonts or none> <user: me or ordinary>
environments=(
    "C.UTF-8 none me"
    "C fonts me"
    "C none me"
    "unset fonts me"
    "C fonts ordinary"
    "C.UTF-8 fonts ordinary"
    "unset none ordinary"
)
describe() { # <locale> <fonts> <user>
    local locale="LANG=$1" fonts="X fonts" who=$me
    [ "$1" = unset ] && locale="LANG unset"
    [ "$2" = none ] && fonts="no X fonts"
    [ "$3" = ordinary ] && who="$user (an ordinary user)"
    echo "$locale, $fonts, as $who"
}
echo "The environments (./test.sh itself runs with the machine's own locale, fonts and user):"
for i in "${!environments[@]}"; do
    echo "  $((i + 1)). $(describe ${environments[$i]})"
done

if [ "$(id -u)" -eq 0 ] && ! id "$user" >/dev/null 2>&1; then
    echo "Making the ordinary user $user"
    useradd --system --no-create-home --shell /usr/sbin/nologin "$user" ||
        { echo "FAIL: could not make the user $user"; exit 1; }
fi

# The suites' lists are brought up to date by the owner of the folder before anyone else reads them.
(cd "$build" && ctest -N >/dev/null) || { echo "FAIL: CTest cannot read $build"; exit 1; }

results=()
status=0
for i in "${!environments[@]}"; do
    number=$((i + 1))
    if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $number "* ]]; then
        continue
    fi
    read -r locale font who <<<"${environments[$i]}"
    name="$number. $(describe "$locale" "$font" "$who")"
    echo
    echo "== $name"
    server="-screen 0 1280x1024x24"
    if [ "$font" = none ]; then
        server+=" -fp built-ins"
    elif [ -n "$fonts" ]; then
        server+=" -fp $fonts,built-ins"
    fi
    environment=(env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANGUAGE)
    if [ "$locale" = unset ]; then
        environment+=(-u LANG)
    else
        environment+=(LANG="$locale")
    fi
    run=()
    if [ "$who" = ordinary ]; then
        if [ "$(id -u)" -ne 0 ]; then
            echo "FAIL: not run: switching to another user needs root"
            results+=("FAILED  $name: not run (switching to another user needs root)")
            status=1
            continue
        fi
        if ! runuser -u "$user" -- test -r "$build/CTestTestfile.cmake"; then
            echo "FAIL: not run: $user cannot read $build"
            results+=("FAILED  $name: not run ($user cannot read $build)")
            status=1
            continue
        fi
        mkdir -p "$build/Testing"
        chown -R "$user" "$build/Testing"
        # Without a home of its own, as a service account has none.
        run=(runuser -u "$user" --)
        environment+=(HOME=/nonexistent USER="$user" LOGNAME="$user")
    fi
    # The check that the display really has (or lacks) the font SDL's message box asks for.
    # (xlsfonts exits 0 for a pattern it does not match: what it prints tells.)
    check="[ -n \"\$(xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*' 2>/dev/null)\" ]"
    if [ "$font" = fonts ]; then
        check="$check || { echo 'FAIL: the display has no font for a message box: install xfonts-base or give --fonts'; exit 1; }"
    else
        check="! $check || { echo 'FAIL: the display without fonts has a font for a message box'; exit 1; }"
    fi
    "${run[@]}" "${environment[@]}" xvfb-run -a -s "$server" \
        bash -c "$check && cd '$build' && ctest --output-on-failure -j '$(orv_jobs)' -R '$regex'"
    code=$?
    if [ "$who" = ordinary ]; then
        chown -R "$me" "$build/Testing"
    fi
    if [ $code -eq 0 ]; then
        results+=("ok      $name")
    else
        results+=("FAILED  $name")
        status=1
    fi
done

echo
echo "== Environments (tests matching '$regex')"
printf '%s\n' "${results[@]}"
exit $status
