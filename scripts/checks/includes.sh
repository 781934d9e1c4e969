#!/usr/bin/env bash
# Fails when a file outside a room includes that room's internal headers or the library the
# room wraps: libre belongs to useragent/, mediastreamer2 (with oRTP, bctoolbox) to media/.
# A room's own tests (tests/<room>/) may look inside it.
set -euo pipefail
cd "$(dirname "$0")/../.."

failed=0
# room, then the include patterns only that room may use
check() {
    local room=$1 pattern=$2
    local hits
    hits=$(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -v '^build' |
        grep -v -e "^$room/" -e "^tests/$room/" |
        xargs -r grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" || true)
    if [ -n "$hits" ]; then
        echo "Only $room/ may include these:" >&2
        echo "$hits" >&2
        failed=1
    fi
}
check useragent 're/|re\.h|useragent/internal/'
check media 'mediastreamer2/|ortp/|bctoolbox/|media/internal/'

# "internal/..." resolves only inside the room whose folder is on the include path.
stray=$(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -v '^build' |
    grep -v -E '^(tests/)?(useragent|media)/' |
    xargs -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"internal/' || true)
if [ -n "$stray" ]; then
    echo "Internal headers included outside their room:" >&2
    echo "$stray" >&2
    failed=1
fi
exit $failed
