#!/usr/bin/perl
# The hook's on_call for 2:5020/3@fidonet, run by perl as binkd would run it, with the flags in
# DIR/flags and the outbound DIR/out; prints its log lines and its result.
# Usage: perl binkd_on_call.pl HOOK-FILE DIR
package main;

use strict;
use warnings;

our (%config, %domain, $addr);

sub Log { print "$_[1]\n"; return }

my ($hook, $dir) = @ARGV;
require $hook;
%config = (quellnet_flags => "$dir/flags");
%domain = (fidonet => {path => $dir, dir => 'out', defzone => 2});
$addr = '2:5020/3@fidonet';
print 'on_call: ', on_call(), "\n";
