#!/usr/bin/perl
# The stand-ins of binkd_lib.sh's start_listener on 127.0.0.1: MODE PORT [ADDRESS], as it lists them.
# Usage: perl binkd_listener.pl MODE PORT [ADDRESS]
use strict;
use warnings;
use IO::Socket::INET;
use Socket qw(PF_INET SOCK_STREAM SOL_SOCKET SO_REUSEADDR inet_aton pack_sockaddr_in);

my ($mode, $port, $address) = @ARGV;
local $| = 1;
# A binkp command frame: 0x8000 | length, the command (0 M_NUL, 1 M_ADR), its text.
sub frame {
    my ($socket, $command, $text) = @_;
    my $data = chr($command) . $text;
    syswrite $socket, pack('n', 0x8000 | length $data) . $data;
    return;
}
sub listener {
    return IO::Socket::INET->new(Listen => 5, ReuseAddr => 1, LocalAddr => "127.0.0.1:$port")
        || die "listen on $port: $!\n";
}
sub caller_socket {
    return IO::Socket::INET->new(PeerAddr => "127.0.0.1:$port") || die "connect to $port: $!\n";
}
if ($mode eq 'hangup') {
    my $listener = listener();
    print "ready\n";
    while (my $connection = $listener->accept) { close $connection }
} elsif ($mode eq 'full') {
    socket my $listener, PF_INET, SOCK_STREAM, 0 or die "socket: $!\n";
    setsockopt $listener, SOL_SOCKET, SO_REUSEADDR, 1;
    bind $listener, pack_sockaddr_in($port, inet_aton('127.0.0.1')) or die "bind: $!\n";
    listen $listener, 0 or die "listen: $!\n";
    my @waiting = map { IO::Socket::INET->new(PeerAddr => "127.0.0.1:$port", Blocking => 0) } 1 .. 4;
    print "ready\n";
    sleep 600;
} elsif ($mode eq 'idle') {
    my $connection = caller_socket();
    print "ready\n";
    sleep 600;
} elsif ($mode eq 'intruder') {
    my $connection = caller_socket();
    frame($connection, 0, 'SYS intruder');
    frame($connection, 1, $address);
    print "ready\n";
    sleep 600;
} elsif ($mode eq 'bare') {
    my $listener = listener();
    print "ready\n";
    my $connection = $listener->accept or die "accept: $!\n";
    frame($connection, 0, 'SYS bare');
    frame($connection, 1, $address);
    my $ignored;
    1 while sysread $connection, $ignored, 4096;
    sleep 600;
} elsif ($mode eq 'silent' || $mode eq 'stall') {
    my $listener = listener();
    print "ready\n";
    my @open; # kept, so that no connection is closed
    while (my $connection = $listener->accept) {
        frame($connection, 0, 'SYS stall') if $mode eq 'stall';
        push @open, $connection;
    }
} else {
    die "no mode $mode\n";
}
