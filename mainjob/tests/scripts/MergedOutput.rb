# Loaded first (ruby -r) by the main job's process tests: the host's errors go to its standard
# output, and every line leaves at once, so that the test reads the host, the plug-in and the
# application (which inherits both) as one stream, in order.
STDERR.reopen(STDOUT)
STDOUT.sync = true
STDERR.sync = true
