QUELLNET и binkd
================

Файл хуков quellnet.pl заставляет binkd ставить узел на холд на час, если
звонок на него сорвался по вине самого узла или пути до него. После такого
сбоя хук велит программе quellnet выставить флаг холда узла. Когда binkd в
следующий раз соберётся звонить этому узлу, хук записывает для него
собственный hold-файл binkd и пропускает этот звонок; после этого binkd не
звонит узлу, пока не пройдёт час. Хук не удаляет почту и не отказывает в
сессиях, которые узел начинает сам.

Пакет .deb ставит хук как /usr/share/quellnet/binkd/quellnet.pl, а это
руководство как /usr/share/doc/quellnet/README.binkd (по-русски
/usr/share/doc/quellnet/README.binkd.ru); в tar.gz это
contrib/binkd/quellnet.pl и contrib/binkd/README (contrib/binkd/README.ru).
Хуку нужен binkd, собранный с Perl (binkd из Debian как раз такой:
`binkd -vv` показывает perl среди флагов сборки), а работает он там же, где
binkd: в Linux и других Unix-системах.


Под службой binkd в Debian
--------------------------

1. Установите пакет: `sudo apt install ./quellnet_1.3.0_amd64.deb`.
2. Добавьте одну строку в /etc/binkd/binkd.cfg:

       perl-hooks /usr/share/quellnet/binkd/quellnet.pl

3. Перезапустите binkd: `sudo systemctl restart binkd`.

После этого в логе binkd, /var/log/binkd/binkd, виден каждый холд: неудачный
звонок и строка отчёта программы, затем следующий звонок на узел, пропущенный
(строка, которая не влезает в ширину страницы, продолжена ниже с отступом; в
логе это одна строка):

    ? 22 Dec 05:30:45 [7091] connection to 2:5020/2@fidonet failed:
          Connection refused
    ? 22 Dec 05:30:45 [7091] quellnet: 22/12 05:30:45 QUELLNET: trafic for
          2:5020/2 hold (HAT) for one hour. (status 0)
    ? 22 Dec 05:31:00 [7120] quellnet: 2:5020/2@fidonet is held until
          22/12 06:30:45 by /var/spool/ftn/quellnet/00321c45.hat; binkd holds
          it by /var/spool/ftn/outb/139c0002.hld
    ? 22 Dec 05:31:00 [7120] call aborted by Perl on_call()

Дальше binkd ничего не пишет об этом узле в лог до 06:30:45: он не звонит ему
и не запускает для него процесс. Потом он сам удаляет свой hold-файл и снова
звонит узлу, когда для него есть почта или полл.

Каталог флагов — /var/spool/ftn/quellnet; если его нет, хук создаёт его с
правами 0750 и владельцем ftn, пользователем службы. Служба разрешает binkd, а
с ним хуку и программе, писать только в /var/spool/ftn/ и /var/log/binkd/:
остальная файловая система для неё только для чтения. Каталогу флагов в другом
месте нужен drop-in, открывающий его на запись, и принадлежать он должен ftn.
Для /srv/ftn/flags (в редакторе добавьте строки [Service] и ReadWritePaths):

    sudo install -d -m 0750 -o ftn -g ftn /srv/ftn/flags
    sudo systemctl edit binkd    # and add, in the editor:
        [Service]
        ReadWritePaths=/srv/ftn/flags/
    sudo systemctl restart binkd

Без этого каждый неудачный звонок пишет в лог, что программа не может создать
флаг ("read-only file system", status 77), и холда нет.

Если программа поставлена из tar.gz, как написано в README, укажите в
perl-hooks /usr/local/share/quellnet/binkd/quellnet.pl; в PATH службы есть
/usr/local/bin, где лежит программа.


Настройки
---------

Все настройки необязательны. Эти строки perl-var в binkd.cfg показывают
значения по умолчанию, кроме масок:

    perl-var quellnet_flags /var/spool/ftn/quellnet
    perl-var quellnet_masks "all !2:5020/999"
    perl-var quellnet_when failed
    perl-var quellnet_tool quellnet

quellnet_flags   Каталог флагов, в одной из двух форм:
                 - абсолютный путь к каталогу, например
                   /var/spool/ftn/quellnet или /var/spool/ftn/quellnet/
                   (флаги в нём называются NAME.hat);
                 - такой каталог и за ним /.EXT, например
                   /var/spool/ftn/quellnet/.HLD, что задаёт расширение
                   (в нижнем регистре: флаги называются NAME.hld и лежат в
                   /var/spool/ftn/quellnet).
                 Ни один компонент пути не может быть пустым, ".", или
                 начинаться с "..", а скрытому каталогу нужна косая черта на
                 конце: /home/ftn/.flags/. Пробелы внутри имён допустимы.
                 Всё остальное попадает в лог при старте binkd, и тогда ни
                 один узел на холд не ставится.
                 Если каталога нет, хук создаёт его (с правами 0750), но не
                 каталоги над ним. Каталог флагов, в который могут писать
                 другие (скажем, с правами 0777) или который принадлежит
                 кому-то, кроме пользователя binkd и root, и открыт этому
                 владельцу на запись, попадает в лог как небезопасный, и его
                 флаги ничего не держат: кто может в него писать, тот может
                 поставить на холд или освободить любой узел. Каталог,
                 открытый на запись группе, попадает в лог с
                 предупреждением, но используется.
quellnet_masks   Маски через пробел, каждая передаётся программе отдельным
                 аргументом; значение из нескольких масок берите в кавычки.
                 По умолчанию all. Формы масок описаны в quellnet(1).
quellnet_when    failed, session или both, в любом регистре. Другое значение
                 попадает в лог при старте binkd, и тогда действует failed.
                 failed: узел, которому мы звонили, ставится на холд после
                 сбоя по вине удалённой стороны (см. таблицу ниже); только
                 этот узел, а не адреса, которые предъявила удалённая
                 сторона.
                 session: после каждой сессии на холд ставятся те адреса
                 удалённой стороны, пароли которых binkd в ней проверил:
                 сессия была защищённой, а у адреса есть строка node с
                 паролем, и это не "-". Прочие её адреса, которые может
                 предъявить кто угодно, на холд не ставятся. В сессии, где
                 звонили мы, binkd не может проверить пароль удалённой
                 стороны (он лишь узнаёт, что она приняла наш), поэтому тот,
                 кто ответит на хосте узла, может поставить на холд этот узел
                 и адреса, записанные с тем же паролем.
                 both: и то и другое.
quellnet_tool    Программа, которую запускать. По умолчанию quellnet, она
                 ищется в PATH (/usr/bin/quellnet из .deb). Запускается со
                 списком аргументов, никогда не через оболочку.

Адреса binkd переводятся в форму программы: домен отбрасывается, а нулевой
поинт узла выписывается явно (2:5020/2@fidonet превращается в 2:5020/2.0).
Поэтому у 1:2/3@fidonet и 1:2/3@othernet общий флаг, у узла и его нулевого
поинта тоже общий, а у поинта вроде 2:5020/2.1 свой.


Свой файл хуков
---------------

binkd загружает только один файл perl-hooks. Если у вас уже есть свой,
оставьте в perl-hooks его, подключите наш через require в его начале и
вызывайте наши хуки из своих; хук, которого в вашем файле нет, берётся наш:

<!-- example: sysop-hooks -->

    # /etc/binkd/hooks.pl, named in perl-hooks instead of quellnet.pl
    use strict;
    use warnings;
    require '/usr/share/quellnet/binkd/quellnet.pl';

    sub on_start { quellnet_on_start(); return 1; }
    sub on_call {
        return 0 unless quellnet_on_call(); # held: this call is skipped
        # ... your own checks
        return 1;
    }
    sub on_error { quellnet_on_error(); return 1; }
    sub after_session { quellnet_after_session(); return 1; }
    1;


Какие сбои ставят холд
----------------------

    что случилось при нашем звонке                холд
    --------------------------------------------  --------------------------
    отказ, хост недоступен, таймаут соединения    да
    обрыв, сброс той стороной или таймаут сессии  да
    та сторона отвечает «занято» (M_BSY)          нет: вызвать может любой
    та сторона отвергает сессию (M_ERR: неверный  нет: ошибка настройки
      пароль, наш адрес не принят с этого IP)
    ответил не тот узел, которому мы звонили      нет: ошибка настройки
    та сторона не может пройти авторизацию,       нет: ошибка настройки
      которой требует наша строка node
    сбой у нас (полный инбаунд, ошибка записи)    нет

Ответ «занято» ничего не говорит об узле: любой, кто первым предъявит ему наш
адрес, заставит его отвечать нам «занято». Отвергнутый пароль, чужой узел по
адресу узла или строка node, требующая больше, чем предлагает та сторона, —
ошибка настройки, здесь или там, которую холд лишь спрятал бы на час; вместо
этого её называет лог. Каждый сбой, который не ставит холд, пишется в лог на
уровне 2 (см. строки лога ниже), по разу за звонок.

Узел с несколькими хостами: если один хост не ответил, а следующий ответил в
том же звонке, холд, поставленный из-за сбоя, снова снимается. Холд, который
был до звонка (его поставил сисоп, скрипт или другой процесс binkd),
остаётся.

При quellnet_when session на холд ставятся только адреса, пароль которых
binkd проверил, как сказано выше.


Hold-файлы binkd
----------------

Пока флаг узла моложе часа, хук держит собственный hold-файл binkd для этого
узла в аутбаунде домена (аутбаунде в стиле Binkley):

    узел 2:5020/2 (та же зона)      OUTBOUND/139c0002.hld
    поинт 2:5020/2.1                OUTBOUND/139c0002.pnt/00000001.hld
    узел 1:2/3 (другая зона)        OUTBOUND.001/00020003.hld

Имя файла — сеть и узел, по четыре шестнадцатеричные цифры в нижнем регистре
(5020 — это 139c); файл поинта лежит в каталоге .pnt узла, и его имя — номер
поинта восемью цифрами; у зоны, отличной от зоны домена по умолчанию, свой
аутбаунд: имя основного, точка и номер зоны тремя цифрами. С binkd.cfg из
Debian (domain fidonet /var/spool/ftn/outb 2) для 2:5020/2 это
/var/spool/ftn/outb/139c0002.hld.

В файле записан конец холда, время флага плюс час, как десятичное время Unix
без перевода строки (1797932733, 10 байт). Hold-файл, который держит дольше
(собственный файл binkd, по его настройкам try и hold), не трогается. Пока
записанное в нём время не наступило, binkd не звонит узлу и ничего не пишет о
нём в лог; когда время прошло, binkd удаляет файл и звонит снова.

Посмотреть оба файла узла:

<!-- example: check-hold -->

    perl -we 'require q{/usr/share/quellnet/binkd/quellnet.pl};
        my $node = q{2:5020/2@fidonet};
        my $flags = q{/var/spool/ftn/quellnet};
        print quellnet_flag_path($flags, quellnet_address($node)), qq{\n};
        print quellnet_hold_file(q{/var/spool/ftn/outb}, 2, $node), qq{\n}'

Здесь 2 — зона домена по умолчанию, третье поле его строки domain.


Снятие холда
------------

`sudo quellnet-holds` выводит узлы на холде с обоими файлами, а
`sudo quellnet-holds --lift 2:5020/2@fidonet` удаляет оба; остальное описано в
quellnet-holds(1). Вручную удалите оба файла:

<!-- example: lift-by-hand -->

    sudo rm -f /var/spool/ftn/quellnet/00321c45.hat
    sudo rm -f /var/spool/ftn/outb/139c0002.hld

Если удалить только флаг, останется hold-файл binkd, и binkd будет соблюдать
его до записанного в нём времени; если удалить только hold-файл, хук снова
запишет его при следующем звонке, пока флаг держит холд. Флаг возрастом час и
больше ничего не держит, как и флаг, датированный больше чем на минуту вперёд
(об этом пишется в лог). Старые флаги удаляет строка для cron из README.


Удаление
--------

Сначала уберите строку perl-hooks (и строки perl-var) из binkd.cfg и
перезапустите binkd: иначе binkd так и будет искать файл хука и писать в лог
"Cannot open". Затем `sudo dpkg -r quellnet`. `sudo dpkg --purge quellnet`
удаляет ещё и флаги в /var/spool/ftn/quellnet, а сам каталог, если в нём
больше ничего нет. Hold-файлы binkd, записанные хуком, истекают сами в
течение часа; `quellnet-holds --lift` перед удалением снимает их сразу.


Строки лога
-----------

Каждая строка хука начинается с "quellnet: " (ниже это опущено; строка, не
влезающая в ширину страницы, продолжена с отступом). На уровне 1, который
виден при любом loglevel, при старте binkd — о настройках и каталоге флагов:

    perl-var quellnet_when X is not failed, session or both; failed is used
    perl-var quellnet_flags X is not an absolute directory, optionally
        followed by /.EXT; no node is held
    the flag directory D is writable by others (mode 0777), which is unsafe;
        no node is held from it
    the flag directory D belongs to another user, uid N, who can write it
        (mode 0750), which is unsafe; no node is held from it
    the flag directory D lies in D2, which belongs to another user, uid N, who
        can write it (mode 0755), which is unsafe; no node is held from it
    the flag directory D is writable by its group (mode 0770), which is
        unsafe; no node is held from it
    warning: the flag directory D is writable by its group (mode 0770)
    cannot make the flag directory D: WHY; no node is held until it exists
    binkd runs as root, and the outbound of DOMAIN D belongs to another user,
        uid N, who can write it (mode 0755); no hold file is written in it

То же пишется и после того, как binkd -C сам перечитал изменённую
конфигурацию. Каталог, доступный на запись группе, небезопасен для binkd,
запущенного от root; для binkd другого пользователя это предупреждение.
Последняя строка — только у binkd, запущенного от root: в такой outbound
хук hold-файлов не пишет.

и о звонках (ADDR — адрес в форме binkd, например 2:5020/2@fidonet;
TOOLADDR — в форме программы, например 2:5020/2.0; TOOL — значение
quellnet_tool):

    22/12 05:30:45 QUELLNET: trafic for 2:5020/2 hold (HAT) for one hour.
        (status 0)
    TOOLADDR not held: 22/12 05:30:45 QUELLNET: Can't create flag for 2:5020/2
        (read-only file system). (status 77); the call goes on
    TOOLADDR not held: cannot run TOOL: No such file or directory (status 127);
        the call goes on
    TOOLADDR not held: REPORT... (output cut at 4096 bytes) (ended by signal
        13); the call goes on
    TOOL took more than 10 s for TOOLADDR and was stopped; the call goes on
    ADDR is held until 22/12 06:30:45 by FLAG; binkd holds it by HLDFILE
    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file HLDFILE
        can't be written (WHY), so each call is skipped here
    ADDR not held: its flag FLAG is dated ahead of the clock (DATE), so it
        holds nothing
    ADDR answered after all: its hold FLAG is lifted
    ADDR answered after all, but its hold FLAG can't be lifted: WHY
    a host of ADDR answered, so its hold FLAG is lifted; CAUSE
    a host of ADDR answered, but its hold FLAG can't be lifted: WHY; CAUSE

"a host of ADDR answered" — следующий хост узла ответил, пусть и с ошибкой,
которая холд не ставит (CAUSE — одна из причин строк "no hold for" ниже):
узел достижим, и холд, выставленный в этом звонке, снимается.

Если программа ничего не вывела, вместо её строки хук пишет, что случилось:

    cannot run TOOL: No such file or directory
    cannot make a pipe: WHY
    cannot start TOOL: WHY
    cannot wait for it
    no report line

а код завершения, кроме 0 и 1, — одно из:

    status N
    ended by signal N
    no status

Если hold-файл binkd записать нельзя, WHY — ошибка системы или одно из:

    a symbolic link on its way
    no outbound of domain DOMAIN
    no hold file for ADDR
    its directory D lies in D2, which belongs to another user, uid N, who can
        write it (mode 0755), and binkd runs as root

Первая — строка отчёта программы после выставления флага; "is held until" —
пропущенный звонок, после которого binkd не звонит узлу до указанного
времени (если hold-файл записать нельзя, хук сам пропускает каждый звонок).
На уровне 2 — сбои, которые не ставят холд, по разу за звонок, и остальное:

    no hold for ADDR: it answered busy, which anyone can cause (TEXT)
    no hold for ADDR: it is not the node we called, a set-up fault to mend
        (TEXT)
    no hold for ADDR: it can't authenticate as our node line asks, a set-up
        fault to mend (TEXT)
    no hold for ADDR: it refused the session, a set-up fault to mend (TEXT)
    no hold for ADDR: the session failed on our side (TEXT)
    no hold for ADDR: the session failed, and binkd named no fault of the
        remote's
    no hold for ADDR: binkd named no failure (TEXT)
    no hold for ADDR: binkd reported an error of kind N (TEXT)
    ADDR answered after all; its hold FLAG was there before this call and stays
    a host of ADDR answered; its hold FLAG was there before this call and
        stays; CAUSE
    a host of ADDR answered; its hold FLAG was raised again in this call and
        stays; CAUSE
    TOOLADDR is not selected by the masks (status 1)
    no hold for ADDR...: no password of theirs was checked in this session

К каждому пропущенному звонку binkd добавляет свою строку "call aborted by
Perl on_call()".

Хук не задерживает binkd: программу он ждёт не больше 10 секунд (потом
останавливает её), читает не больше 4 KiB её вывода и запускает её без
дескрипторов binkd, кроме стандартных ввода, вывода и ошибок. Нет программы,
каталог флагов нельзя создать или в него нельзя писать, программа зависла или
вернула неожиданный код — всё это пишется в лог, и звонок продолжается.
