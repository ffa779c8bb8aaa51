# The hook file with the tool's limit cut to 2 s, so that a test of a stopped tool waits 2 s and
# not 10: it requires ours (the perl-var quellnet_hook), loads the hook's tool runner through the
# hook's own loader, and replaces the one sub that gives the limit. The shipped hook has no
# setting for it, as no sysop needs one.
package main;

use strict;
use warnings;

our %config;

require $config{quellnet_hook};

# The runner that the hook would load later is loaded now, so that the sub replaced here is the
# one the hook calls.
die "quellnet: the hook's tool runner can't be loaded\n" unless quellnet_load('Runner');
{
    no warnings 'redefine'; ## no critic (TestingAndDebugging::ProhibitNoWarnings)
    *Quellnet::Runner::tool_seconds = sub { return 2 };
}

1;
