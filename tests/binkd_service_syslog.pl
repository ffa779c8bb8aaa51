#!/usr/bin/perl
# A stand-in for the system log where the machine has none: it listens on /dev/log, which
# anyone may write, says "listening" in FILE, and appends each datagram to FILE as a line.
# Usage: perl binkd_service_syslog.pl FILE
use strict;
use warnings;
use IO::Socket::UNIX;
use Socket qw(SOCK_DGRAM);

my ($file) = @ARGV;

# Each line is appended on its own, so that the test reads it at once.
sub append {
    my ($line) = @_;
    open my $out, '>>', $file or die "$file: $!\n";
    print {$out} "$line\n";
    close $out or die "$file: $!\n";
    return;
}

my $log = IO::Socket::UNIX->new(Type => SOCK_DGRAM, Local => '/dev/log') or die "$!\n";
chmod 0666, '/dev/log';
append('listening');
while (defined $log->recv(my $line, 65_536)) { append($line) }
