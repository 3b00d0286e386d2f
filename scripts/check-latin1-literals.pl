#!/usr/bin/env perl
# Refuses a Latin-1 string or character made of a literal that holds a
# non-ASCII character. The sources are UTF-8: QLatin1String("全部") holds the
# six bytes of the text as six Latin-1 characters, so it never equals the
# text. Such literals are written QStringLiteral("全部").
#
# Arguments: folders (their C++ files are read) or files (read whatever their
# name). Prints each finding as file:line and exits 1 when there is one.
# --expect=N: exits 0 only when there are exactly N findings (the check's own
# test, over a sample of refused literals).
use strict;
use warnings;
use File::Find;

my @files;
my $expect;
for my $arg (@ARGV) {
    if ($arg =~ /^--expect=(\d+)$/) {
        $expect = $1;
    } elsif (-d $arg) {
        find({ no_chdir => 1, wanted => sub { push @files, $_ if -f $_ && /\.(?:cpp|cc|cxx|h|hpp)$/ } }, $arg);
    } elsif (-f $arg) {
        push @files, $arg;
    } else {
        die "no such file or folder: $arg\n";
    }
}

# a C++ string or character literal (with an optional prefix) holding a byte
# outside ASCII
my $literal = qr/(?:u8|u|U|L)?(?:"(?:[^"\\\n]|\\.)*[\x80-\xff](?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*[\x80-\xff](?:[^'\\\n]|\\.)*')/;
my $latin1 = qr/\b(?:QLatin1String(?:View)?|QLatin1Char|QLatin1Literal|QString::fromLatin1)\s*[({]\s*$literal/;
my $declared = qr/\b(?:QLatin1String(?:View)?|QLatin1Char)\s+\w+\s*(?:[({]|=)\s*$literal/;
my $suffix = qr/$literal\s*_L1\b/;

my $found = 0;
for my $file (sort @files) {
    open(my $fh, '<:raw', $file) or die "cannot read $file: $!\n";
    local $/;
    my $text = <$fh>;
    close $fh;
    while ($text =~ /($latin1|$declared|$suffix)/g) {
        ++$found;
        my $line = 1 + (substr($text, 0, $-[0]) =~ tr/\n//);
        my $what = $1;
        $what =~ s/\s+/ /g;
        print "$file:$line: a non-ASCII literal made Latin-1 (write QStringLiteral): $what\n";
    }
}
exit(defined $expect ? ($found == $expect ? 0 : 1) : ($found ? 1 : 0));
