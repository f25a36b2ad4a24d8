# Sourced by the Ardour scripts beside it: stops when Ardour 7 is missing, and makes a
# temporary home folder, $home, removed on exit, in which Ardour runs without touching the
# user's own settings, plug-ins or sessions.
ardour_libs=/usr/lib/ardour7

if ! command -v ardour7-lua > /dev/null || [ ! -x "$ardour_libs/ardour-vst3-scanner" ]; then
  echo "Ardour 7 is not installed (apt-get install ardour)." >&2
  exit 2
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
