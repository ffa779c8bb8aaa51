# A sysop's own binkd hooks file that uses the QUELLNET hook file beside hooks of its own: it
# requires ours at its top (the path is the perl-var sysop_quellnet), logs a line of its own in
# on_call and on_error and calls ours; it defines no after_session, so that one is ours.
package main;

use strict;
use warnings;

our ($addr, $error, %config);

require $config{sysop_quellnet};

sub on_call {
    main::Log(1, "sysop: about to call $addr");
    return quellnet_on_call();
}

sub on_error {
    main::Log(1, "sysop: error with $addr: $error");
    return quellnet_on_error();
}

1;
