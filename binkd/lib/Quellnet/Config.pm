package Quellnet::Config;

# binkd's configuration, read as binkd 1.1a reads it, into the set-up that quellnet-holds works
# from. As root, a file is opened only where no other user could have chosen what it says.
use strict;
use warnings;
use Cwd qw(getcwd realpath);
use Errno qw(ENOENT ENOTDIR);
use Fcntl qw(O_RDONLY O_NONBLOCK O_NOFOLLOW);
use File::Basename qw(dirname);
use Quellnet::User ();

# The directory rule is the hook's Quellnet::Directory, which the command loads.

our $VERSION = '1.5.0';

# binkd's own limits, as binkd 1.1a reads its configuration.
my $piece_size = 1024;      # a line is read in pieces of this many bytes at most, newline included
my $nesting_limit = 8;      # include lines followed one inside another
my $domain_name_limit = 32; # a domain line's name is cut there; an address takes no longer one
my $read_size = 65536;      # read at a time; the pieces are taken from it
my $piece_pattern = qr/\A([^\n]{0,@{[$piece_size - 1]}}\n|[^\n]{$piece_size})/;

# The options of node and defnode lines that take the next word as their argument. The others
# take none: -nr -nd -md -nomd -hc -nohc -ip -sip -noproxy -crypt -4 -6 -46 -64, in any case.
my %node_option_arguments = (bw => 1, pipe => 1);

my %escapes = (n => "\n", t => "\t", r => "\r", a => "\a", b => "\b", f => "\f");

# The words of one line of binkd's configuration, as binkd reads them: the line ends at a NUL;
# blanks, tabs, CR and LF separate; # starting a word starts a comment.
sub words {
    my ($line, $environment) = @_;
    $line =~ s/\0.*//s;
    return grep { $_ ne '' } split /[ \t\r\n]+/, $line unless $line =~ /["\\%#]/; # most lines
    my @words;
    while (1) {
        $line =~ /\G[ \t\r\n]+/gc;
        my $at = pos($line) || 0;
        last if $at >= length $line || substr($line, $at, 1) eq '#';
        push @words, word(\$line, $environment);
    }
    return @words;
}

# The word at the line's position, which moves past it: "..." quotes (an unescaped CR or LF
# ends the word, a quote left open runs to the end); a backslash escapes (\n \t \r \a \b \f, \x
# and hex digits, digits in octal, any other character itself); %NAME% or %NAME and a blank is
# the environment's NAME, %% is %. The word is cut at a NUL it spells. The environment is a sub
# that gives a name's value or undef; by default the command's own.
sub word {
    my ($line, $environment) = @_;
    $environment = sub { $ENV{$_[0]} } unless defined $environment;
    my ($word, $quoted) = ('', 0);
    while (1) {
        if ($$line =~ /\G([^"\\% \t\r\n]+)/gc) {
            $word .= $1;
        } elsif ($$line =~ /\G([ \t]+)/gc) {
            last unless $quoted;
            $word .= $1;
        } elsif ($$line =~ /\G"/gc) {
            $quoted = !$quoted;
        } elsif ($$line =~ /\G\\x([0-9A-Fa-f]*)/gc) {
            $word .= chr(length $1 ? hex substr($1, -2) : 0); # a byte: the last two digits count
        } elsif ($$line =~ /\G\\([0-9]+)/gc) {
            my $value = 0;
            $value = ($value * 8 + $_) & 0xFF for split //, substr $1, -3; # 8^3 wraps to 0
            $word .= chr $value;
        } elsif ($$line =~ /\G\\(.)/gcs) {
            $word .= exists $escapes{$1} ? $escapes{$1} : $1;
        } elsif ($$line =~ /\G\\/gc) {
            $word .= '\\';
        } elsif ($$line =~ /\G%([^% \t\n\x0b\f\r]*)([% \t\n\x0b\f\r]?)/gc) {
            my ($name, $end) = ($1, $2);
            if ($name eq '' && $end eq '%') {
                $word .= '%';
            } else {
                my $value = $environment->($name);
                $word .= defined $value ? $value : '';
            }
        } else {
            $$line =~ /\G[\r\n]/gc;
            last;
        }
    }
    $word =~ s/\0.*//s;
    return $word;
}

# A number of an address as binkd reads it: decimal, wrapped at 2^32 into a signed 32-bit
# number; undef for -1 (4294967295), which binkd refuses. 10^32 is a multiple of 2^32, so only
# the last 32 digits count.
sub number {
    my ($digits) = @_;
    my $value = 0;
    $value = ($value * 10 + $_) % 4294967296 for split //, substr $digits, -32;
    $value -= 4294967296 if $value >= 2147483648;
    return $value == -1 ? undef : $value;
}

# An address as binkd's configuration writes it, zone:net/node[.point][@domain], net/node[.point],
# node[.point] or .point: a hash of the numbers and the domain given, or undef when it is none.
sub address_parts {
    my ($text) = @_;
    my ($zone, $net, $node, $point, $domain) = $text =~ m{\A(?:(?:([0-9]+):)?([0-9]+)/)?
        ([0-9]+)?(?:\.([0-9]+))?(?:\@([A-Za-z][A-Za-z0-9._-]{0,31}))?\z}x or return;
    return if !defined $node && (defined $net || !defined $point);
    return if defined $domain && !defined $zone;
    my %parts = (domain => $domain);
    for ([zone => $zone], [net => $net], [node => $node], [point => $point]) {
        my ($part, $digits) = @{$_};
        next unless defined $digits;
        $parts{$part} = number($digits);
        return unless defined $parts{$part};
    }
    return \%parts;
}

# The domain a domain name stands for in the configuration read so far (aliases followed to the
# end, names in any case), or undef.
sub domain_named {
    my ($setup, $name) = @_;
    my $domain = $setup->{domains}{lc $name};
    return defined $domain && defined $domain->{target} ? $domain->{target} : $domain;
}

# The domain name binkd gives an address that names one: a domain line's name as it writes it,
# for an alias the name its line gave (one step only, as binkd takes it); any other as written.
sub domain_name {
    my ($setup, $name) = @_;
    my $domain = $setup->{domains}{lc $name};
    return $name unless defined $domain;
    return defined $domain->{alias_of} ? $domain->{alias_of} : $domain->{name};
}

# The domain name binkd gives an address of a zone that names none: the first domain whose
# default zone it is, else that of our first address in the zone, else that of our first
# address, else the first domain; undef with no domain line.
sub zone_domain {
    my ($setup, $zone) = @_;
    my $by_zone = $setup->{zone_domains}{$zone};
    return $by_zone->{name} if defined $by_zone;
    my $ours = $setup->{zone_addresses}{$zone};
    $ours = $setup->{addresses}[0] unless defined $ours;
    return $ours->{domain} if defined $ours;
    my $first = $setup->{domain_list}[0];
    return defined $first ? $first->{name} : undef;
}

# An address of a node line completed as binkd completes it: what it leaves out from our first
# address (zone, net and node before a point, zone and net before a node, the zone before a net),
# the domain by the zone; a point 0 is the node. A hash of zone, net, node, point (0 for a node)
# and domain (as binkd names it), or (undef, why).
sub complete_address {
    my ($setup, $text) = @_;
    my $parts = address_parts($text);
    return (undef, "$text is not an address") unless defined $parts;
    my $main = $setup->{addresses}[0];
    my %address = %{$parts};
    my @left_out = grep { !defined $address{$_} } qw(zone net node);
    if (@left_out) {
        return (undef, "$text lacks a zone or net, and no address line comes before it")
            unless defined $main;
        $address{$_} = $main->{$_} for @left_out;
    }
    $address{point} = 0 unless defined $address{point};
    $address{domain} = defined $address{domain} ? domain_name($setup, $address{domain})
        : zone_domain($setup, $address{zone});
    return (undef, "$text has no domain, and no domain line comes before it")
        unless defined $address{domain};
    return \%address;
}

# An address as binkd writes it: 2:5020/2@fidonet, 2:5020/2.1@fidonet.
sub binkd_address {
    my ($address) = @_;
    my $text = "$address->{zone}:$address->{net}/$address->{node}";
    $text .= ".$address->{point}" if $address->{point};
    return "$text\@$address->{domain}";
}

# The file system types whose files the kernel or a program makes up as they are read, so that
# their content can be the reader's own (/proc/self/environ, /proc/self/cmdline).
my %pseudo_file_systems = map { $_ => 1 } qw(proc sysfs devtmpfs devpts debugfs tracefs
    securityfs cgroup cgroup2 configfs pstore bpf efivarfs mqueue binfmt_misc autofs fusectl
    hugetlbfs rpc_pipefs nsfs selinuxfs smackfs nfsd fuse fuseblk);

# The links followed on the way to one file at most, as the kernel follows them.
my $link_limit = 40;

# Opens a file for reading without being led elsewhere by a change on its way: from / (or the
# current directory for a relative name) it enters one directory at a time, each found by lstat and
# checked after the chdir to be the one lstat saw; a symbolic link is followed, by walking its
# target the same way, only where its directory passed Quellnet::Directory::directory_state for its
# owner, so that only that owner or root could have made it. The file itself is opened without
# following a link and without blocking. The current directory is the same afterwards. $between,
# when given, is called with each path after its lstat and before it is used. Dies with "cannot read
# FILE: why" or "FILE is refused: why".
sub walk_open {
    my ($file, $between) = @_;
    # As the owner of an include, the command may not be allowed to read the directory that it
    # was started in. An absolute name needs no way back there: the walk then ends in /, and the
    # second value says that the start is lost, so that a later relative name is refused.
    my $start;
    if (!opendir $start, '.') {
        die "cannot read $file: $!\n" unless $file =~ m{\A/}s;
        undef $start;
    }
    my $in = eval { walk($file, $between) };
    my $error = $@;
    if (defined $start) {
        chdir $start or die "cannot go back to the directory the command started in: $!\n";
        closedir $start;
    } else {
        chdir '/' or die "cannot read $file: $!\n";
    }
    die $error unless defined $in;
    return ($in, !defined $start);
}

# The walk itself, which leaves the current directory anywhere.
sub walk {
    my ($file, $between) = @_;
    die 'cannot read : ', error_text(ENOENT), "\n" if $file eq '';
    my @todo = split m{/+}s, $file;
    @todo = ('', '.') unless @todo; # / itself
    my $path = $file =~ m{\A/}s ? '/' : getcwd();
    die "cannot read $file: $!\n" unless defined $path;
    if ($file =~ m{\A/}s) {
        shift @todo;
        enter($file, '/', '/', $between);
    }
    my $links = 0;
    while (@todo) {
        my $name = shift @todo;
        next if $name eq '' || $name eq '.' && @todo;
        my $at = $path eq '/' ? "/$name" : "$path/$name";
        my @seen = lstat $name or die "cannot read $file: $!\n";
        $between->($at) if defined $between;
        if (-l _) {
            die "cannot read $file: too many symbolic links on the path\n" if ++$links > $link_limit;
            my @state = Quellnet::Directory::directory_state($path, (stat '.')[4]);
            die "$file is refused: the symbolic link $at lies in a directory that others can"
                . " change\n" unless $state[0] eq 'ok';
            my $target = readlink $name;
            die "cannot read $file: $!\n" unless defined $target && $target ne '';
            my @target = split m{/+}s, $target;
            if ($target =~ m{\A/}s) {
                shift @target;
                enter($file, '/', '/', $between);
                $path = '/';
            }
            unshift @todo, @target;
            next;
        }
        if (!@todo) {
            sysopen my $in, $name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW
                or die "cannot read $file: $!\n";
            my @status = stat $in or die "cannot read $file: $!\n";
            die "$file is refused: it changed while it was opened\n"
                if "@status[0, 1]" ne "@seen[0, 1]";
            return $in;
        }
        die "cannot read $file: ", error_text(ENOTDIR), "\n" unless -d _;
        enter($file, $name, $at, $between, \@seen);
        $path = $name eq '..' ? dirname($path) : $name eq '.' ? $path : $at;
    }
    die "cannot read $file: ", error_text(ENOENT), "\n";
}

# The text of an error number, as $! gives it.
sub error_text {
    my ($number) = @_;
    local $! = $number;
    return "$!";
}

# Enters the directory NAME (at PATH) and checks that it is the one lstat saw (for / it is
# looked at here).
sub enter {
    my ($file, $name, $at, $between, $seen) = @_;
    my @seen = defined $seen ? @{$seen} : lstat $name or die "cannot read $file: $!\n";
    $between->($at) if defined $between && !defined $seen;
    chdir $name or die "cannot read $file: $!\n";
    my @here = stat '.' or die "cannot read $file: $!\n";
    die "$file is refused: the directory $at changed while it was entered\n"
        if "@here[0, 1]" ne "@seen[0, 1]";
    return;
}

# The type of the file system that a device number lies on, by /proc/self/mountinfo; undef
# where that can't be known (no /proc, then no /proc file can be opened either).
sub file_system_type {
    my ($device) = @_;
    my $major = ($device >> 8 & 0xfff) | ($device >> 32 & ~0xfff);
    my $minor = ($device & 0xff) | ($device >> 12 & ~0xff);
    open my $mounts, '<', '/proc/self/mountinfo' or return;
    my $type;
    while (my $line = <$mounts>) {
        my ($id, $type_here) = $line =~ /\A\S+ \S+ (\d+:\d+) .*? - (\S+)/ or next;
        next unless $id eq "$major:$minor";
        $type = $type_here;
        last;
    }
    close $mounts;
    return $type;
}

# Opens a file by the walk, as root. A missing file and one that can't be read give one message,
# which tells a caller under sudo nothing of root's files. Once the walk lost the directory where
# the command started, a relative name is refused the same way.
sub open_walked {
    my ($file, $setup) = @_;
    die "cannot read $file: it is missing, or it can't be read\n"
        if defined $setup && $setup->{start_lost} && $file !~ m{\A/}s;
    my ($in, $lost) = eval { walk_open($file) };
    if (!defined $in) {
        die $@ unless $@ =~ /\Acannot read /;
        die "cannot read $file: it is missing, or it can't be read\n";
    }
    $setup->{start_lost} = 1 if $lost && defined $setup;
    return $in;
}

# Opens a configuration file for reading. As root, only a regular file or a directory that no one
# but its owner can write, in directories that no one but its owner and root can write or replace
# (the check sudo and OpenSSH make of their own files), on a file system that keeps what was
# written (not /proc, /sys or /dev), reached without a link that others could have made. A file
# of another owner than root, such as Debian's binkd.inc (ftn's, for its passwords), is read as
# that owner, and the command runs as that owner from then on: what the file names can reach only
# what its owner can. Dies with one line, which quotes nothing of the file; as root, a file that
# is missing and one that can't be read give the same line.
sub open_config {
    my ($file, $setup) = @_;
    my $root = defined $setup ? $setup->{root} : $> == 0 || $< == 0;
    if (!$root) {
        sysopen my $in, $file, O_RDONLY | O_NONBLOCK or die "cannot read $file: $!\n"; # a FIFO can't block
        stat $in or die "cannot read $file: $!\n";
        # binkd would read a device such as /dev/zero for ever
        die "$file is refused: it is not a regular file\n" unless -f _ || -d _;
        return $in;
    }
    my $in = open_walked($file, $setup);
    my @status = stat $in or die "cannot read $file: $!\n";
    my ($mode, $owner) = ($status[2] & oct 7777, $status[4]);
    die "$file is refused: it is not a regular file\n" unless -f _ || -d _;
    my $type = file_system_type($status[0]);
    die "$file is refused: it lies on a $type file system, whose files are made as they are read\n"
        if defined $type && ($pseudo_file_systems{$type} || $type =~ /\Afuse\./);
    # Once the command runs as the owner of an earlier file, it reads only what that owner can.
    return $in if $> != 0 && $< != 0;
    die sprintf "%s is refused: others than its owner can write it (mode %04o)\n", $file, $mode
        if $mode & oct 22;
    my $real = realpath($file);
    for my $directory (dirname($file =~ m{\A/}s ? $file : getcwd() . "/$file"),
        defined $real ? dirname($real) : ()) {
        my @state = Quellnet::Directory::directory_state($directory, $owner);
        @state = ('unsafe', 0, $directory, -1, 'gone') if $state[0] eq 'missing';
        die "$file is refused: ",
            Quellnet::Directory::state_text('its directory', $directory, @state), "\n"
            unless $state[0] eq 'ok';
    }
    push @{$setup->{owners}}, $owner if defined $setup;
    return $in if $owner == 0 || $> == $owner;
    close $in;
    Quellnet::User::become($owner);
    my $again = open_walked($file, $setup);
    my @now = stat $again or die "cannot read $file: $!\n";
    die "$file is refused: it changed while it was opened\n" if "@now[0, 1]" ne "@status[0, 1]";
    return $again;
}

# The uids whose binkd processes root takes the environment from: root, the user --user names
# and the owners of the configuration's files read so far (Debian's binkd.inc is ftn's).
sub binkd_owners {
    my ($setup) = @_;
    my @owners = (0, @{$setup->{owners} || []});
    my $user = $setup->{user};
    if (defined $user) {
        my $uid = $user =~ /\A\d+\z/ ? $user : getpwnam $user;
        push @owners, $uid if defined $uid;
    }
    return @owners;
}

# The environments of the running binkd processes of those uids, real and effective, that the
# command can read: a list of hashes. Where some of them name the configuration file given (by
# its device and inode) on their command line, only those.
sub binkd_environments {
    my ($owners, $config) = @_;
    my %owner = map { $_ => 1 } @{$owners};
    opendir my $proc, '/proc' or return;
    my (@found, @running_it);
    for my $pid (sort { $a <=> $b } grep { /\A[0-9]+\z/ } readdir $proc) {
        my $exe = readlink "/proc/$pid/exe";
        next unless defined $exe && $exe =~ m{(?:\A|/)binkd(?: \(deleted\))?\z};
        my ($real, $effective) = split ' ', proc_text($pid, 'status') =~ /^Uid:\s*(.*)$/m
            ? $1 : '';
        next unless defined $effective && $owner{$real} && $owner{$effective};
        # A running binkd writes its title over its arguments and the environment after them:
        # then /proc shows no longer what it has, and that process tells nothing.
        my @pairs = split /\0/, proc_text($pid, 'environ');
        next if !@pairs || grep { !/\A[^=]+=/s } @pairs;
        my $environment = {map { /\A([^=]*)=(.*)\z/s } @pairs};
        push @found, $environment;
        my @arguments = grep { length } split /\0/, proc_text($pid, 'cmdline');
        shift @arguments;
        push @running_it, $environment if defined $config && grep {
            my @status = stat(m{\A/}s ? $_ : "/proc/$pid/cwd/$_");
            @status && "@status[0, 1]" eq $config
        } @arguments;
    }
    closedir $proc;
    return @running_it ? @running_it : @found;
}

# A file of /proc/PID, read whole; '' where it can't be read.
sub proc_text {
    my ($pid, $name) = @_;
    open my $in, '<', "/proc/$pid/$name" or return '';
    local $/ = undef;
    my $text = <$in>;
    close $in;
    return defined $text ? $text : '';
}

# Where %NAME% takes its value. Without root: the command's environment, which is binkd's when
# the caller runs binkd. As root: that of a running binkd, never the caller's, which a sudo rule
# may pass on; a line that needs one is refused when no binkd shows it, or its processes differ.
sub environment {
    my ($setup) = @_;
    return $setup->{environment} if defined $setup->{environment};
    return sub { $ENV{$_[0]} } unless $setup->{root};
    return sub {
        my ($name) = @_;
        $setup->{binkd_environments} = [binkd_environments([binkd_owners($setup)],
            $setup->{config_identity})] unless defined $setup->{binkd_environments};
        my @found = @{$setup->{binkd_environments}};
        die {shown => 'a %NAME% in it takes the environment of binkd, and no running binkd'
            . " shows root its environment\n"} unless @found;
        my %values = map { (defined $_->{$name} ? "=$_->{$name}" : '') => 1 } @found;
        die {shown => "a %NAME% in it has different values in binkd's processes\n"}
            if keys %values > 1;
        my ($value) = keys %values;
        return $value eq '' ? undef : substr $value, 1;
    };
}

# Reads a binkd configuration and the files it includes (a relative name from the current
# directory, as binkd opens it) into a set-up: domains, our addresses, node addresses, whether a
# defnode line is there, the quellnet_flags value. Reads a file at a time, a piece at a time, as
# binkd does. Dies with "FILE: line N: why" or "cannot read FILE: why". The options: user, the
# --user given, and environment, a sub that gives %NAME% its value (environment by
# default).
sub read_config {
    my ($file, $options) = @_;
    my $setup = {domains => {}, domain_list => [], addresses => [], nodes => [], defnode => 0,
        seen_nodes => {}, seen_addresses => {}, zone_domains => {}, zone_addresses => {},
        root => $> == 0 || $< == 0, owners => [], %{$options || {}}};
    my $environment = environment($setup);
    my @open = grep { defined } open_reader($setup, $file, [], $file);
    my @status = @open ? stat $open[0]{handle} : ();
    $setup->{config_identity} = "@status[0, 1]" if @status;
    while (@open) {
        my $reader = $open[-1];
        my $piece = piece($reader);
        if (!defined $piece) {
            close $reader->{handle} or die "cannot read $reader->{label}: $!\n";
            pop @open;
            next;
        }
        $reader->{line}++;
        my $at = "$reader->{label}: line $reader->{line}";
        eval {
            my ($keyword, @words) = words($piece, $environment);
            config_line($setup, \@open, $at, lc $keyword, @words) if defined $keyword;
            1;
        } or die config_error($setup, $reader, $at, $@);
    }
    return $setup;
}

# Whether others may read the file open on the handle.
sub world_readable {
    my ($handle) = @_;
    my @status = stat $handle;
    return @status && $status[2] & oct 4;
}

# What an error in a line says. It quotes the line's words, unless root reads a file that others
# can't: a sudo rule that names one would show them to its user. An error of {shown => why}
# quotes nothing of the file, and is said after the line's place.
sub config_error {
    my ($setup, $reader, $at, $error) = @_;
    return "$at: $error->{shown}" if ref $error eq 'HASH';
    return $error if !$setup->{root} || world_readable($reader->{handle});
    return "$at: binkd would refuse this line (its words are not shown: others can't read the file)\n"
        if index($error, $at) == 0;
    return $error;
}

# One line of the configuration, its keyword in lower case, taken into the set-up; an include
# opens its file on top of those open.
sub config_line {
    my ($setup, $open, $at, $keyword, @words) = @_;
    if ($keyword eq 'include') {
        die "$at: include names no file\n" unless @words;
        die "$at: include names more than one file\n" if @words > 1;
        die "$at: too many nested include commands: binkd follows $nesting_limit include"
            . " lines one inside another\n" if @{$open} > $nesting_limit;
        my $included = include($setup, $open, $at, $words[0]);
        push @{$open}, $included if defined $included;
    } elsif ($keyword eq 'domain') {
        domain_line($setup, $at, @words);
    } elsif ($keyword eq 'address') {
        config_address($setup, $at, @words);
    } elsif ($keyword eq 'node') {
        config_node($setup, $at, node_fields(@words));
    } elsif ($keyword eq 'defnode') {
        die "$at: no address line comes before this defnode line, as binkd requires\n"
            unless @{$setup->{addresses}};
        $setup->{defnode} = 1;
    } elsif ($keyword eq 'perl-var' && @words >= 2 && $words[0] eq 'quellnet_flags') {
        $setup->{flags} = $words[1];
    }
    return;
}

# The file an include line names, opened as open_reader opens it. As root, a file that is
# missing and one that can't be read give one message, and the include's name is said only where
# others can read the file that names it; else it is called "the include at FILE: line N".
sub include {
    my ($setup, $open, $at, $file) = @_;
    return open_reader($setup, $file, $open, $file) unless $setup->{root};
    my $shown = world_readable($open->[-1]{handle});
    my $included = eval { open_reader($setup, $file, $open, $shown ? $file
        : "the include at $at") };
    return $included if defined $included || $@ eq '';
    die $@ if index($@, $at) == 0; # an include loop: a line's own error
    die {shown => $shown ? "an include can't be read: $file\n" : "an include can't be read\n"}
        if $@ =~ /\Acannot read /;
    die $@ if $shown;
    die {shown => "an include is refused (its name is not shown: others can't read the file)\n"};
}

# A file of the configuration opened to be read in pieces: its name, the name its messages give
# it, handle, identity and size, and the number of the last piece read; undef for a directory,
# which binkd reads as an empty file. Dies when it can't be opened, or is open already in the
# include lines that led to it.
sub open_reader {
    my ($setup, $file, $open, $label) = @_;
    my $in = open_config($file, $setup);
    my @status = stat $in or die "cannot read $label: $!\n";
    if (-d _) {
        close $in;
        return;
    }
    my $identity = "$status[0]:$status[1]";
    if (grep { $_->{identity} eq $identity } @{$open}) {
        die "$open->[-1]{label}: line $open->[-1]{line}: $label includes itself, through the"
            . " include lines of @{[map { $_->{label} } @{$open}]}\n";
    }
    return {file => $file, label => $label, handle => $in, identity => $identity, line => 0,
        buffer => '', ended => 0, size => $setup->{root} ? $status[7] : undef, read => 0};
}

# The next piece of a file, as binkd reads it: up to a newline, which it holds, or of
# $piece_size bytes; undef at the end. As root, a file that reads more than its size is refused:
# its reader could have chosen what it gives.
sub piece {
    my ($reader) = @_;
    my $buffer = \$reader->{buffer};
    while (1) {
        if (${$buffer} =~ $piece_pattern) {
            my $piece = $1;
            substr ${$buffer}, 0, length $piece, '';
            return $piece;
        }
        if ($reader->{ended}) {
            return if ${$buffer} eq '';
            my $piece = ${$buffer};
            ${$buffer} = '';
            return $piece;
        }
        my $got = read $reader->{handle}, ${$buffer}, $read_size, length ${$buffer};
        die "cannot read $reader->{label}: $!\n" unless defined $got;
        $reader->{ended} = $got == 0;
        $reader->{read} += $got;
        die "$reader->{label} is refused: it reads more than its size\n"
            if defined $reader->{size} && $reader->{read} > $reader->{size};
    }
    return;
}

# domain NAME OUTBOUND ZONE [ANY], or domain NAME alias-for OTHER.
sub domain_line {
    my ($setup, $at, @words) = @_;
    my $alias = @words > 1 && lc $words[1] eq 'alias-for';
    my ($name, $outbound, $zone_text) = @words;
    my $zone = $alias || @words < 3 ? undef : zone_number($zone_text);
    die "$at: a domain line is domain NAME OUTBOUND ZONE or domain NAME alias-for OTHER\n"
        unless $alias ? @words == 3 : (@words == 3 || @words == 4) && defined $zone;
    # Names are kept cut, so a longer name is never one defined before.
    die "$at: domain $name is defined twice\n"
        if length $name <= $domain_name_limit && exists $setup->{domains}{lc $name};
    $name = substr $name, 0, $domain_name_limit;
    my $domain;
    if ($alias) {
        my $other = $setup->{domains}{lc $zone_text};
        die "$at: domain $name is an alias for $zone_text, which no domain line before it"
            . " defines\n" unless defined $other;
        # An alias names a domain before it, so the end of its chain is known now and stays.
        $domain = {name => $name, alias_of => $other->{name},
            target => defined $other->{target} ? $other->{target} : $other};
    } else {
        $domain = {name => $name, outbound => outbound($outbound), zone => $zone};
        $setup->{zone_domains}{$zone} = $domain unless exists $setup->{zone_domains}{$zone};
    }
    $setup->{domains}{lc $name} = $domain unless exists $setup->{domains}{lc $name};
    push @{$setup->{domain_list}}, $domain;
    return;
}


# A domain line's zone as binkd takes it: digits after any blanks, up to a blank or the end, in
# a signed 32-bit number above 0 (from 2^63 on, all -1); undef for another.
sub zone_number {
    my ($text) = @_;
    my ($digits) = $text =~ /\A[ \t\n\x0b\f\r]*0*([0-9]+)(?:[ \t\n\x0b\f\r]|\z)/ or return;
    return if length $digits > 19 || length $digits == 19 && $digits gt '9223372036854775807';
    my $zone = number($digits);
    return defined $zone && $zone > 0 ? $zone : undef;
}

# The outbound as binkd keeps it: trailing slashes dropped, then split at the last slash into a
# directory (none: ".") and a name, written back as DIRECTORY/NAME.
sub outbound {
    my ($text) = @_;
    $text =~ s{/+\z}{};
    my $slash = rindex $text, '/';
    return "./$text" if $slash < 0;
    my $directory = substr $text, 0, $slash;
    $directory =~ s{/+\z}{};
    return $directory . substr $text, $slash;
}

# address ADDRESS...: each of zone and net at least; the domain by the zone where it names none.
# One address twice is one.
sub config_address {
    my ($setup, $at, @words) = @_;
    die "$at: an address line must name at least one address\n" unless @words;
    die "$at: no domain line comes before this address line, as binkd requires\n"
        unless @{$setup->{domain_list}};
    for my $text (@words) {
        my $address = address_parts($text);
        die "$at: $text is not an address\n" unless defined $address;
        die "$at: $text lacks a zone or net, which an address line must give\n"
            unless defined $address->{zone} && defined $address->{net};
        $address->{point} = 0 unless defined $address->{point};
        $address->{domain} = defined $address->{domain}
            ? domain_name($setup, $address->{domain})
            : zone_domain($setup, $address->{zone});
        next if $setup->{seen_addresses}{lc binkd_address($address)}++;
        push @{$setup->{addresses}}, $address;
        $setup->{zone_addresses}{$address->{zone}} = $address
            unless exists $setup->{zone_addresses}{$address->{zone}};
    }
    return;
}

# The words of a node or defnode line that are not its options, which binkd takes before,
# between and after them. An option binkd 1.1a doesn't know (binkd refuses it) is taken as one
# without an argument.
sub node_fields {
    my (@words) = @_;
    my @fields;
    while (@words) {
        my $word = shift @words;
        if ($word =~ /\A-(.+)\z/s) {
            shift @words if $node_option_arguments{lc $1};
        } else {
            push @fields, $word;
        }
    }
    return @fields;
}

# node ADDRESS [HOSTS [PASSWORD [FLAVOUR [OBOX [IBOX]]]]], its options taken out. One node twice
# is one.
sub config_node {
    my ($setup, $at, $text) = @_;
    die "$at: node names no address\n" unless defined $text;
    die "$at: no address line comes before this node line, as binkd requires\n"
        unless @{$setup->{addresses}};
    my ($address, $why) = complete_address($setup, $text);
    die "$at: $why\n" unless defined $address;
    push @{$setup->{nodes}}, $address
        unless $setup->{seen_nodes}{lc binkd_address($address)}++;
    return;
}


# The nodes of the set-up that an address on the command line names: binkd's form (the domain may
# be an alias, in any case) or the tool's (2:5020/2.0), which names the node in every domain.
# With defnode, an address that no node line has is the node binkd calls by it, the domain
# completed by the zone where it names none. (undef, why) when it is no address; an empty list
# when no node has it.
sub nodes_named {
    my ($setup, $text) = @_;
    my $parts = address_parts($text);
    return (undef, "$text is not an address such as 2:5020/2\@fidonet or 2:5020/2.0")
        unless defined $parts && defined $parts->{zone};
    my %address = %{$parts};
    $address{point} = 0 unless defined $address{point};
    $address{domain} = domain_name($setup, $address{domain}) if defined $address{domain};
    my @named = grep {
        $_->{zone} == $address{zone} && $_->{net} == $address{net} && $_->{node} == $address{node}
            && $_->{point} == $address{point}
            && (!defined $address{domain} || lc $_->{domain} eq lc $address{domain})
    } @{$setup->{nodes}};
    return @named if @named || !$setup->{defnode};
    $address{domain} = zone_domain($setup, $address{zone}) unless defined $address{domain};
    return \%address;
}

# The outbounds of the domains of the nodes given, or of every domain.
sub outbounds {
    my ($setup, $nodes) = @_;
    my @domains = defined $nodes ? map { domain_named($setup, $_->{domain}) } @{$nodes}
        : @{$setup->{domain_list}};
    my %seen;
    return grep { defined && !$seen{$_}++ } map { defined $_ ? $_->{outbound} : undef } @domains;
}

1;

__END__

=head1 NAME

Quellnet::Config - binkd's configuration as binkd reads it, for quellnet-holds

=head1 SYNOPSIS

    my $setup = Quellnet::Config::read_config('/etc/binkd/binkd.cfg', {user => 'ftn'});
    my @nodes = Quellnet::Config::nodes_named($setup, '2:5020/2@fidonet');

=head1 DESCRIPTION

C<read_config> reads a configuration and the files it includes into a set-up: a hash of the
domains, our addresses, the nodes, whether a C<defnode> line is there, and the value of
C<perl-var quellnet_flags>. It reads each line as binkd 1.1a does. As root it opens a file only
when no other user could have chosen its content, and it runs as the owner of a file of another
user from then on (see L<Quellnet::User>). An error dies with one line.

The other functions answer questions about a set-up: C<nodes_named> gives the nodes that a
command-line address names, C<domain_named> the domain that a name stands for, C<outbounds>
the outbounds of some nodes, and C<binkd_address> an address as binkd writes it.

The module keeps no state of its own. The caller owns the set-up and passes it in.

=head1 FUNCTIONS

C<read_config(FILE, OPTIONS)>, C<nodes_named(SETUP, TEXT)>, C<domain_named(SETUP, NAME)>,
C<outbounds(SETUP, NODES)>, C<binkd_address(ADDRESS)>, C<words(LINE, ENVIRONMENT)>,
C<complete_address(SETUP, TEXT)>, C<open_config(FILE, SETUP)>, C<walk_open(FILE, BETWEEN)>,
C<piece(READER)>.

=head1 SEE ALSO

L<quellnet-holds(1)>

=cut
