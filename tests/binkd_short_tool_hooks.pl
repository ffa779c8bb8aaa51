# The hook file with the tool's limit cut to 2 s, so that a test of a stopped tool waits 2 s and
# not 10: it requires ours (the perl-var quellnet_hook) and replaces the one sub that gives the
# limit. The shipped hook has no setting for it, as no sysop needs one.
package main;

use strict;
use warnings;

our %config;

require $config{quellnet_hook};

{
    no warnings 'redefine'; ## no critic (TestingAndDebugging::ProhibitNoWarnings)
    *main::quellnet_tool_seconds = sub { return 2 };
}

1;
