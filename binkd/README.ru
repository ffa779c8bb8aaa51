QUELLNET и binkd
================

После некоторых неудачных звонков на узел файл хуков quellnet.pl на час
запрещает binkd звонить этому узлу. По умолчанию хук ставит узел на холд после
сбоя, который указывает на сам узел или на сеть на пути к нему. Так же может
выглядеть и сбой на вашей стороне. Какие это сбои, сказано в разделе «После
каких сбоев ставится холд». С настройкой quellnet_when хук может ставить холд
и после каждой сессии. Файл хуков задаёт четыре хука binkd: on_start, on_call,
on_error и after_session. В этой инструкции все четыре вместе называются
«хук». Кроме того, в инструкции используются такие термины:

- Холд — состояние, в котором binkd не звонит узлу.
- Флаг — пустой файл в каталоге флагов. По умолчанию это
  /var/spool/ftn/quellnet. Хук запускает программу quellnet, и флаг создаёт
  она. В этой инструкции quellnet называется «программа». Флаг может создать и
  сисоп или скрипт. Флаг держит узел на холде не больше часа. Час отсчитывается
  от mtime флага, то есть от времени его изменения.
- Файл холда binkd — файл .hld узла в аутбаунде binkd. Пока время в этом
  файле не наступило, binkd узлу не звонит.
- Пользователь binkd — пользователь, от имени которого работает binkd. binkd
  из Debian работает от имени ftn.
- quellnet-holds — команда, которая выводит список холдов и снимает холды.

Как холд ставится и кончается:

1. Звонок на узел не удался, и после такого сбоя ставится холд. Хук
   запускает программу, и она создаёт флаг узла.
2. Когда binkd в следующий раз собирается звонить узлу, хук пишет файл холда
   binkd. Потом хук отменяет этот звонок.
3. binkd не звонит узлу, пока не наступит время, записанное в файле холда
   binkd. Потом binkd удаляет этот файл. После этого binkd снова позвонит
   узлу, если для узла есть почта или полл.

Хук не удаляет почту. Хук не отвергает сессии, которые начал сам узел.

Пакет .deb ставит файлы туда, где указано в левой колонке. В правой колонке —
где эти файлы лежат внутри архива tar.gz:

    из .deb                                      в tar.gz
    /usr/share/quellnet/binkd/quellnet.pl        contrib/binkd/quellnet.pl
    /usr/share/quellnet/binkd/lib                contrib/binkd/lib
    /usr/share/doc/quellnet/README.binkd         contrib/binkd/README
    /usr/share/doc/quellnet/README.binkd.ru      contrib/binkd/README.ru

В первой строке — файл хуков. Во второй — каталог lib рядом с ним. В этом
каталоге лежат модули Perl. Хук загружает их только оттуда. quellnet-holds
ищет их в трёх каталогах относительно того каталога, где лежит сама:
../share/quellnet/binkd/lib, lib и ../contrib/binkd/lib.
Последние две строки — английская инструкция и эта, русская.

Хуку нужен binkd с поддержкой Perl. binkd из Debian собран с Perl. Чтобы
проверить свой binkd, выполните `binkd -vv`. Среди опций сборки должен быть
perl. Хук
тестируют только в Linux. В BSD код, скорее всего, тоже работает, но там его
никто не проверял. Другие системы, в том числе Windows, не поддерживаются.


Установка
---------

Эти шаги написаны для binkd в том виде, как его настраивает пакет binkd из
Debian. Такой binkd в этой инструкции называется «служба Debian». С systemd
binkd запускается юнитом binkd.service. Без systemd его запускает скрипт
/etc/init.d/binkd. Оба запускают binkd от имени ftn, с конфигурацией
/etc/binkd/binkd.cfg и ключом -C.

1. Сначала поставьте binkd: `sudo apt install binkd`. Пакет binkd создаёт
   пользователя ftn и спул /var/spool/ftn. На шаге 2 пакет quellnet создаст
   каталог флагов в /var/spool/ftn.
2. Поставьте пакет:
   `sudo apt install ./quellnet_1.5.0_$(dpkg --print-architecture).deb`.
   Чтобы поставить тот же .deb ещё раз, например когда пропали его файлы,
   выполните `sudo dpkg -i ./quellnet_1.5.0_$(dpkg --print-architecture).deb`.
3. Добавьте в /etc/binkd/binkd.cfg одну строку:

       perl-hooks /usr/share/quellnet/binkd/quellnet.pl

4. Перезапустите binkd, чтобы он сразу загрузил хук. binkd работает с ключом
   -C и вскоре после правки binkd.cfg и сам перечитает конфигурацию. С systemd
   выполните
   `sudo systemctl restart binkd`. Без systemd выполните две команды:

       sudo start-stop-daemon --stop --oknodo --retry 5 \
           --pidfile /run/ftn/binkd.pid --exec /usr/sbin/binkd
       sudo service binkd start

   Без systemd не пользуйтесь `sudo service binkd restart`. Эта команда не
   перезапускает binkd из Debian. Остановить binkd ей не удаётся. Старый binkd
   продолжает работать. Поэтому новый binkd тоже не запускается. Команда
   печатает следующее и завершается с кодом 0:

       Stopping FTN mailer: binkdstart-stop-daemon: matching only on non-root pidfile /run/ftn/binkd.pid is insecure
        failed!
       Starting FTN mailer: binkd failed!

   Остановка не удаётся потому, что владелец pid-файла /run/ftn/binkd.pid —
   ftn. Если владелец pid-файла не root, start-stop-daemon не останавливает
   процесс по одному pid-файлу. В команде остановки выше есть ещё и ключ
   `--exec /usr/sbin/binkd`. Поэтому она останавливает старый binkd, и
   следующий запуск удаётся.
5. После перезапуска откройте лог binkd /var/log/binkd/binkd. Если binkd не
   может прочитать файл хуков, он пишет "Cannot open" и путь. При старте хук
   пишет строки "quellnet:" только об ошибках и предупреждениях. Эти строки
   перечислены в разделе «Строки лога». Предупреждение начинается с
   "quellnet: warning:". После предупреждения хук продолжает работать. Если
   таких строк нет, это ещё не значит, что binkd запускает хук. binkd без Perl
   их тоже не пишет. Не пишет их и binkd, у которого последняя строка
   perl-hooks указывает на другой файл. Проверьте, есть ли в binkd Perl и на
   что указывает последняя строка perl-hooks, как сказано в разделе «Если
   что-то не так». Что binkd запускает хук, покажет первый неудачный звонок,
   после которого ставится холд. В логе тогда будет строка программы
   "QUELLNET: trafic for", а `sudo quellnet-holds` покажет узел.

Холд после неудачного звонка оставляет в логе binkd такие четыре строки.
Строка 1: звонок не удался. Строка 2: программа создала флаг. Строка 3: при
следующем звонке хук записал файл холда binkd. Строка 4: binkd отменил этот
звонок. Длинные строки здесь перенесены, продолжение идёт с отступом. В логе
это одна строка.

    ? 22 Dec 05:30:45 [7091] connection to 2:5020/2@fidonet failed:
          Connection refused
    ? 22 Dec 05:30:45 [7091] quellnet: 22/12 05:30:45 QUELLNET: trafic for
          2:5020/2 hold (HAT) for one hour. (status 0)
    ? 22 Dec 05:31:00 [7120] quellnet: 2:5020/2@fidonet is held until
          22/12 06:30:45 by /var/spool/ftn/quellnet/00321c45.hat; binkd holds
          it by /var/spool/ftn/outb/139c0002.hld
    ? 22 Dec 05:31:00 [7120] call aborted by Perl on_call()

До 06:30:45 binkd не звонит узлу. Программа пишет "trafic" с одной буквой f.
Учитывайте это, когда ищете строку через grep. Время пишется в четырёх видах:

    кто пишет                               вид
    binkd                                   22 Dec 05:30:45
    программа и хук в большинстве строк     22/12 05:30:45
    хук, о флаге из будущего                22/12/2026 07:40:00
    quellnet-holds                          2026-12-22 06:30:45

По умолчанию каталог флагов — /var/spool/ftn/quellnet. Пакет создаёт его, если
пользователь ftn уже есть. Тогда владелец каталога — ftn, права 0750. Если
каталога нет, его создаёт хук от имени пользователя binkd. Каждые десять минут
cron удаляет из этого каталога устаревшие флаги. Флаг устарел, если ему больше
часа. Флаг устарел и тогда, когда его время опережает часы больше чем на
минуту. Файл /etc/cron.d/quellnet называет каталог. В его комментариях
сказано, как поменять расписание, каталог и предельный возраст флага. По
умолчанию этот возраст — 60 минут. Не ставьте меньше 60 минут: тогда cron
будет удалять флаги, которые ещё держат холд.

Под systemd юнит binkd.service делает файловую систему доступной binkd, хуку и
программе только для чтения. Писать можно лишь в несколько каталогов, среди
них /var/spool/ftn/ и /var/log/binkd/. /run/ftn в их число не входит. Поэтому
под systemd binkd не пишет pid-файл. Если каталог флагов лежит вне
/var/spool/ftn/, например /srv/ftn/flags, сделайте пять шагов:

1. Создайте каталог, владелец — ftn:

       sudo install -d -m 0750 -o ftn -g ftn /srv/ftn/flags

2. Создайте для юнита binkd.service файл drop-in. Эта команда откроет его в
   редакторе:

       sudo systemctl edit binkd

   Допишите в редакторе эти строки и сохраните файл:

       [Service]
       ReadWritePaths=/srv/ftn/flags/

3. Добавьте в binkd.cfg строку `perl-var quellnet_flags /srv/ftn/flags`.
4. В /etc/cron.d/quellnet замените /var/spool/ftn/quellnet на /srv/ftn/flags.
   Иначе cron не будет удалять устаревшие флаги из нового каталога.
5. Перезапустите binkd:

       sudo systemctl restart binkd

Если файла drop-in нет, программа не сможет создать флаг. Тогда ни один узел
не встанет на холд. После каждого неудачного звонка, который должен дать холд,
в логе будет строка с "read-only file system" и "(status 77)". Без systemd
скрипт /etc/init.d/binkd запись на диск не ограничивает. Тогда каталогу флагов
вне /var/spool/ftn/ файл drop-in не нужен, но шаги 1, 3 и 4 нужны. С systemd
и без него каталог флагов должен пройти проверки из раздела «Безопасность».

Если вы ставили из tar.gz, как описано в README проекта, укажите в perl-hooks
/usr/local/share/quellnet/binkd/quellnet.pl. В примерах этой инструкции тогда
заменяйте /usr/share на /usr/local/share, а /usr/bin на /usr/local/bin. Без
systemd добавьте ещё в binkd.cfg строку
`perl-var quellnet_tool /usr/local/bin/quellnet`. Тогда хук найдёт программу
при любом PATH у binkd. Под systemd каталог /usr/local/bin и так есть в PATH
юнита.

В binkd.cfg может быть несколько строк perl-hooks, но binkd загружает только
файл из последней. Если у вас есть свой файл хуков, укажите в perl-hooks свой
файл. Подключите в его начале quellnet.pl через require. Из своих функций хуков
вызывайте функции quellnet.pl с тем же именем и приставкой quellnet_, например
quellnet_on_call. quellnet.pl проверяет, какие из четырёх функций есть в вашем
файле. Если одна из них, например on_call, есть в вашем файле, binkd вызывает
вашу функцию, а не функцию из quellnet.pl. Для каждой функции, которой в вашем
файле нет, binkd вызывает функцию из quellnet.pl. Perl компилирует ваш файл
целиком до того, как выполнит require. Поэтому quellnet.pl видит, какие функции
хуков есть в вашем файле:

<!-- example: sysop-hooks -->

    # /etc/binkd/hooks.pl, он указан в perl-hooks вместо quellnet.pl
    use strict;
    use warnings;
    require '/usr/share/quellnet/binkd/quellnet.pl';

    sub on_start { quellnet_on_start(); return 1; }
    sub on_call {
        return 0 unless quellnet_on_call(); # на холде: звонок отменяется
        # ... ваши проверки
        return 1;
    }
    sub on_error { quellnet_on_error(); return 1; }
    sub after_session { quellnet_after_session(); return 1; }
    1;


Обновление и перечитывание конфигурации
---------------------------------------

По сигналу SIGHUP binkd заново читает binkd.cfg и заново загружает файл из
perl-hooks. Команды ниже посылают этот сигнал. Текущие сессии при
перечитывании не обрываются. binkd при этом не вызывает on_start. Хук всё
равно снова проверяет настройки. О каждой ошибке хук пишет в лог. Эти команды
заставляют binkd перечитать конфигурацию:

    как запущен binkd                команда
    под systemd                      sudo systemctl reload binkd
    без systemd                      sudo kill -HUP $(cat /run/ftn/binkd.pid)
    с другим файлом конфигурации     sudo kill -HUP PID

Под systemd сигнал посылает команда ExecReload из юнита binkd.service. Без
systemd init-скрипт не может заставить binkd перечитать конфигурацию. Команда
`sudo service binkd reload` выдаёт ту же ошибку, что и при перезапуске в
разделе «Установка». Поэтому пошлите сигнал сами. Для binkd с другим файлом
конфигурации PID — число из файла, который назван в строке pid-file этой
конфигурации.

При установке и обновлении пакет .deb заставляет работающий binkd перечитать
конфигурацию, если последняя строка perl-hooks называет
/usr/share/quellnet/binkd/quellnet.pl. Чтобы найти эту строку, пакет читает
/etc/binkd/binkd.cfg и все включаемые файлы. После этого binkd работает с
новым хуком. В терминале будет такая строка:

    quellnet: binkd (pid 4242) reloads its configuration and with it the new hook; its sessions go on

Если binkd запущен через systemd, в строке вместо номера процесса названа
служба binkd.service:

    quellnet: binkd.service reloads its configuration and with it the new hook; its sessions go on

В контейнере скрипт policy-rc.d часто запрещает перечитывание. Тогда строка
говорит об этом и называет команду:

    quellnet: binkd (pid 4242) keeps the old hook: the local policy (policy-rc.d) denies reloading it; run kill -HUP 4242 to load the new one

Выполните команду из строки через sudo, например `sudo kill -HUP 4242`.
Подставьте номер из своей строки. Под systemd строка кончается словами
"reload binkd.service to load the new one". Тогда выполните
`sudo systemctl reload binkd`.

Когда после обновления перечитывать конфигурацию нужно самому:

    ваша настройка                        пакет               что делать вам
    последняя строка perl-hooks           перечитывает        ничего
      называет quellnet.pl из пакета        конфигурацию
    perl-hooks называет ваш               binkd не трогает    перечитать
      собственный файл хуков                                    конфигурацию
    binkd запущен с другим файлом         binkd не трогает    перечитать
      конфигурации, не                                          конфигурацию
      /etc/binkd/binkd.cfg
    policy-rc.d запрещает                 печатает команду    выполнить её
      перечитывание                                             через sudo

binkd с ключом -C сам перечитывает конфигурацию, когда меняется binkd.cfg или
включаемый файл. Служба Debian запускает binkd с -C. binkd тогда пишет в лог
"binkd.cfg changed! Reloading configuration...". binkd, который и слушает
порт, и звонит, работает в двух главных процессах. Один принимает входящие
сессии, другой звонит. Каждый звонок и каждая входящая сессия идут в отдельном
процессе, который запускает один из этих двух. При любом перечитывании, по
SIGHUP или по -C, каждый из них заново загружает файл хуков. Поэтому после
перечитывания каждая строка хука о настройке будет в логе дважды: по одной от
каждого процесса.


Строки лога
-----------

В логе binkd текст хука начинается с "quellnet: ". Перед ним binkd пишет
свою метку, дату и pid. В списке ниже всё это опущено, и "quellnet: " тоже.
Длинные строки здесь перенесены, продолжение идёт с отступом. В логе это одна
строка. Строки в логе английские: так их пишет хук. Под каждой строкой слева
сказано, что случилось, а справа — что делать.

Слова из заглавных букв обозначают части строки, которые меняются:

      слово     что значит
      ADDR      адрес в том виде, как его пишет binkd, например
                2:5020/2@fidonet
      TOOLADDR  адрес в том виде, который ждёт программа, например 2:5020/2.0
      TOOL      значение quellnet_tool, например quellnet
      X         значение из строки perl-var
      DOMAIN    имя домена, например fidonet
      FLAG      флаг, с путём
      HLDFILE   файл холда binkd, с путём
      D, D2     каталоги. В "D lies in D2" D2 — один из каталогов выше D по
                пути.
      N         число
      WHY       системная ошибка, например "Permission denied"
      TEXT      текст ошибки binkd или ответ удалённой стороны
      REPORT    вывод программы в одну строку
      CAUSE     текст после "no hold for ADDR: " в строке "no hold for",
                например "it answered busy, which anyone can cause (TEXT)"
      M         имя одного из модулей хука, например Hold
      MODV      версия модуля на диске
      HOOKV     версия хука, с которым работает процесс binkd

В строке о quellnet_flags "/.EXT" написано буквально.

Первые строки сообщают об ошибке в настройке или в каталоге. Это строки
уровня 1. binkd пишет строку уровня 1 при loglevel 1 и выше. Хук ищет такие
ошибки при старте binkd и ещё раз, когда binkd перечитывает конфигурацию.
«Перечитайте конфигурацию» в правой колонке значит: выполните команду из
раздела «Обновление и перечитывание конфигурации». Исправив настройку,
перечитайте конфигурацию. Хук заново проверяет каталог флагов и аутбаунд при
каждом звонке. Поэтому исправленный каталог работает со следующего звонка, без
перечитывания. Флаги из каталога, который стал небезопасным после старта, не
действуют. Хук пишет об этом только при следующем старте или перечитывании,
которое снова запускает проверки. Если ошибки больше нет, строка не появится.

    perl-var quellnet_when X is not failed, session or both; failed is used
      Хук не знает такого значения. Хук    Исправьте строку perl-var.
      работает так, будто задано failed.   Перечитайте конфигурацию.

    perl-var quellnet_flags X is not an absolute directory, optionally
        followed by /.EXT; no node is held
      Значение не подходит ни под одну     Исправьте путь. Перечитайте
      форму из раздела «Настройки». Хук    конфигурацию.
      не ставит узлы на холд.

    cannot make the flag directory D: WHY; no node is held until it exists
      Каталога флагов нет, и хук не смог   Создайте его: `sudo install -d -m
      его создать. Пока каталога нет,      0750 -o ftn -g ftn D`. Если он не в
      холдов не будет.                     /var/spool/ftn/, см. раздел
                                           «Установка». Хук возьмёт каталог со
                                           следующего звонка. Перечитывать
                                           конфигурацию не нужно.

    the flag directory D is writable by others (mode 0777), which is unsafe;
        no node is held from it
      В каталог флагов могут писать все    Если владелец D — root и у вас
      пользователи. Любой мог бы           служба Debian, сначала выполните
      поставить любой узел на холд или     `sudo chown ftn:ftn D`. Потом
      снять холд. Хук не берёт из этого    выполните `sudo chmod 0750 D` и
      каталога флаги.                      перечитайте конфигурацию.

    the flag directory D belongs to another user, uid N, who can write it
        (mode 0750), which is unsafe; no node is held from it
      Владелец каталога — не пользователь  Сделайте владельцем D пользователя
      binkd и не root. Владелец может      binkd. Со службой Debian это `sudo
      поменять права когда угодно.         chown ftn:ftn D`. Потом перечитайте
      Поэтому хук отвергает такой          конфигурацию для проверки.
      каталог, какие бы ни были права.
      Хук не берёт из него флаги.

    the flag directory D lies in D2, which belongs to another user, uid N, who
        can write it (mode 0755), which is unsafe; no node is held from it
    the flag directory D lies in D2, which is writable by others (mode 0777),
        which is unsafe; no node is held from it
      D2 — один из каталогов, в которых    В первом случае сделайте владельцем
      лежит D. Если путь идёт через        D2 root или пользователя binkd:
      символическую ссылку, D2 может быть  `sudo chown root D2`. Во втором
      и каталогом выше цели ссылки. Кто    выполните `sudo chmod go-w D2`. Или
      может писать в D2, тот может         перенесите каталог флагов. Потом
      подменить каталог флагов. В первом   перечитайте конфигурацию для
      случае владелец D2 может поменять    проверки.
      права когда угодно, поэтому права
      не важны. Хук не берёт флаги из D.

    the flag directory D is writable by its group (mode 0770), which is
        unsafe; no node is held from it
    the flag directory D lies in D2, which is writable by its group (mode
        0775), which is unsafe; no node is held from it
      binkd запущен от root. В D или в D2  Выполните `sudo chmod g-w D` или то
      может писать группа, которой         же для D2. Потом перечитайте
      принадлежит этот каталог. Члены      конфигурацию для проверки.
      группы, кроме root, могли бы
      поставить любой узел на холд или
      снять холд. Хук не берёт флаги из
      D.

    warning: the flag directory D is writable by its group (mode 0770)
    warning: the flag directory D lies in D2, which is writable by its group
        (mode 0775)
      binkd запущен не от root. Любой из   Если так задумано, ничего делать не
      группы каталога может поставить      нужно. Иначе выполните `sudo chmod
      любой узел на холд или снять холд.   g-w D` или то же для D2.
      Хук всё равно берёт из каталога
      флаги.

    binkd runs as root, and the outbound of DOMAIN D belongs to another user,
        uid N, who can write it (mode 0755); no hold file is written in it
      В этой строке "the outbound of       Запускайте binkd от имени владельца
      DOMAIN D" значит «аутбаунд D домена  аутбаунда. В Debian это ftn. Или
      DOMAIN». Владелец аутбаунда может    сделайте root владельцем аутбаунда и
      подложить туда ссылку. Тогда root    каталогов выше него по пути.
      запишет файл холда binkd в чужое
      место. Поэтому хук не пишет в этот
      аутбаунд файлы холда. Звонки на
      узлы на холде он отменяет сам.
      Вместо текста между "D" и ";" может
      стоять любая форма из строк о
      каталоге флагов выше, например
      "lies in D2, which is writable by
      others (mode 0777)".

Ещё две строки уровня 1 сообщают, что модулем хука воспользоваться нельзя.
Каждый процесс binkd загружает модуль, когда модуль ему впервые понадобится.
Поэтому эти строки могут появиться не только при старте, но и при звонке.
После любой из них хук в этом процессе не ставит узлы на холд и не отменяет
звонки. Уже записанные файлы холда binkd всё равно держат свои узлы до своего
времени.

    cannot load D/Quellnet/M.pm: WHY; binkd must be reloaded or restarted with
        the hook and its modules in place, and nothing is held until then
      Модуля M нет в каталоге D, или Perl  Поставьте .deb заново командой dpkg
      не может его скомпилировать.         -i, как в шаге 2 раздела
      WHY — причина. Пока binkd не         «Установка». Если ставили из tar.gz,
      загрузит хук заново, этот процесс    заново установите файлы из
      узлы на холд не ставит.              contrib/binkd/lib в
                                           /usr/local/share/quellnet/binkd/lib.
                                           Потом перечитайте конфигурацию.

    D/Quellnet/M.pm is version MODV, not the hook's HOOKV: binkd must be
        reloaded or restarted to load the new hook, and nothing is held until
        then
      QUELLNET обновили, пока binkd        Ничего, если строку пишут только
      работал. В этом процессе binkd       сессии, начатые до перечитывания.
      работает старый хук, версии HOOKV.   Если её пишет сессия, начатая после
      Модуль на диске уже новый, версии    перечитывания, перечитайте
      MODV. Такую строку пишет и сессия,   конфигурацию.
      начатая до перечитывания. Её
      процесс кончится вместе с ней.

Дальше идут строки о звонках. Это тоже строки уровня 1. Строка, которая
кончается на "the call goes on", значит, что binkd дальше работает так же, как
без хука. Если у узла есть ещё хост, binkd пробует его в том же звонке. После
почти всех таких строк флага нет. Исключения — строка о программе, которую
остановил хук, "cannot wait for it" и каждая строка с "ended by signal N".
В них программа могла успеть создать флаг. Тогда хук отменит следующий звонок
на узел. `sudo quellnet-holds ADDR` покажет, стоит ли узел на холде. Первая
строка — отчёт программы после того, как она создала флаг:

    22/12 05:30:45 QUELLNET: trafic for 2:5020/2 hold (HAT) for one hour.
        (status 0)
      Программа создала флаг узла. При     Ничего. Час binkd не будет звонить
      quellnet_when failed эта строка      узлу. Если в том же звонке ответит
      идёт после неудачного звонка,        следующий хост, холд сразу снимется.
      после которого ставится холд.
      При session она идёт после сессии.
      При both — после того или другого.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd holds it by HLDFILE
      binkd собирался звонить узлу на      Ничего. Чтобы снять холд раньше:
      холде. Хук записал файл холда binkd  `sudo quellnet-holds --lift ADDR`.
      и отменил звонок. До указанного
      времени binkd узлу не звонит.

    ADDR not held: its flag FLAG is dated ahead of the clock (22/12/2026
        07:40:00), so it holds nothing
      Время флага больше чем на минуту     Проверьте часы. Потом удалите флаг:
      опережает часы. Такой флаг не        `sudo rm -f FLAG`. Если вы не
      действует, и binkd звонит. Так       удалите флаг сами, cron удалит его в
      бывает, когда системные часы         течение десяти минут, но только в
      перевели назад.                      каталоге, указанном в файле cron.

    TOOLADDR not held: 22/12 05:30:45 QUELLNET: Can't create flag for 2:5020/2
        (read-only file system). (status 77); the call goes on
    TOOLADDR not held: 22/12 05:30:45 QUELLNET: Can't create flag for 2:5020/2
        (permission denied). (status 77); the call goes on
      Программа не смогла создать флаг.    См. раздел «Если что-то не так».
      Холда нет, binkd работает как
      обычно. "read-only file system"
      обычно значит, что юнит
      binkd.service не даёт программе
      писать. То же бывает на файловой
      системе, смонтированной только для
      чтения. "permission denied" значит,
      что пользователь binkd не может
      писать в каталог флагов.

    TOOLADDR not held: cannot run TOOL: No such file or directory (status
        127); the call goes on
      Программы нет. Если TOOL — путь, по  Поставьте пакет или исправьте
      этому пути ничего нет. Если TOOL —   quellnet_tool.
      имя, такой программы нет в PATH.
      Холда нет.

    TOOLADDR not held: cannot make a pipe: WHY (no status); the call goes on
    TOOLADDR not held: cannot start TOOL: WHY (no status); the call goes on
      Процесс binkd не смог создать канал  Проверьте лимиты запущенного binkd:
      к программе. Или процесс binkd не    `cat /proc/PID/limits`. Без systemd
      смог запустить дочерний процесс.     PID — число из /run/ftn/binkd.pid.
      WHY — причина. Обычно это системный  Под systemd pid-файла нет, и PID
      лимит. Холда нет.                    покажет команда `systemctl show -p
                                           MainPID --value binkd`. В выводе
                                           посмотрите строки "Max open files" и
                                           "Max processes".

    TOOLADDR not held: cannot wait for it (no status); the call goes on
      Программа отработала, но хук не      `sudo quellnet-holds TOOLADDR`
      получил её код выхода. Код выхода    покажет, стоит ли узел на холде.
      раньше забрал другой вызов           Если так бывает часто, сообщите об
      waitpid() в процессе binkd.          этом разработчикам QUELLNET и
      Программа могла создать флаг.        приложите соседние строки лога
                                           binkd.

    TOOLADDR not held: no report line (status N); the call goes on
    TOOLADDR not held: REPORT (status N); the call goes on
    TOOLADDR not held: REPORT (ended by signal N); the call goes on
      Программа вышла с кодом, отличным    Запустите ту же программу вручную
      от 0 и 1, или её завершил сигнал.    от имени пользователя binkd и
      Коды 77 и 127 объяснены в строках    прочтите, что она пишет.
      выше. Первая форма бывает, когда
      программа ничего не вывела. REPORT
      — её вывод в одну строку,
      обрезанный до 400 символов.
      Обрезанный вывод кончается на
      "...". После кода выхода холда нет.
      После сигнала программа могла
      успеть создать флаг.

    TOOLADDR not held: REPORT... (output cut at 4096 bytes) (ended by signal
        13); the call goes on
      Программа вывела больше 4096 байт —  Проверьте, какую программу указывает
      больше, чем читает хук. Хук закрыл   quellnet_tool.
      канал, и программу завершил сигнал
      13 (SIGPIPE). Программа quellnet
      столько не выводит.

    TOOL took more than 10 s for TOOLADDR and was stopped; the call goes on
      Программа работала дольше 10         Запустите программу вручную от имени
      секунд, и хук её остановил. Скорее   пользователя binkd и посмотрите, где
      всего, программа не успела создать   она ждёт: например, на сетевом
      флаг. Но она могла создать флаг до   диске. `sudo quellnet-holds
      остановки.                           TOOLADDR` покажет, стоит ли узел на
                                           холде.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file HLDFILE can't
        be written (No space left on device), so each call is skipped here
      Узел на холде, но хук не смог        Устраните причину: освободите место
      записать файл холда binkd. В         или дайте пользователю binkd право
      скобках — системная ошибка. Поэтому  писать в аутбаунд.
      файл холда binkd не останавливает
      звонки. Слова "skipped here"
      значат: хук сам отменяет каждый
      звонок. Хук пишет эту строку при
      каждом звонке.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file HLDFILE can't
        be written (a symbolic link on the path), so each call is skipped here
      Каталог .pnt узла или аутбаунд       Замените ссылку настоящим каталогом.
      другой зоны — символическая ссылка.
      Через неё хук ничего не пишет. Хук
      сам отменяет звонки. Если ссылка —
      сам аутбаунд домена, хук пишет файл
      холда как обычно.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file (none) can't
        be written (no outbound of domain DOMAIN), so each call is skipped
        here
    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file (none) can't
        be written (no hold file for ADDR), so each call is skipped here
      В первой форме binkd не сообщил      В первом случае проверьте строку
      хуку аутбаунд домена. Во второй      domain в binkd.cfg. Во втором
      binkd дал адрес не вида              проверьте строку node этого адреса.
      зона:сеть/узел.поинт. Для такого
      адреса хук не может составить имя
      файла холда binkd. В обеих формах
      хук сам отменяет звонки.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file HLDFILE can't
        be written (its directory D lies in D2, which belongs to another user,
        uid N, who can write it (mode 0755), and binkd runs as root), so each
        call is skipped here
      binkd запущен от root, а каталог     См. строку об аутбаунде выше.
      файла холда может подменить другой
      пользователь. Хук туда не пишет и
      сам отменяет звонки. Если D —
      сам аутбаунд, хук уже написал об
      аутбаунде строку выше, при старте
      binkd или при перечитывании
      конфигурации. Если D — каталог .pnt
      узла или аутбаунд другой зоны, эта
      строка называет его впервые.

    ADDR answered after all: its flag FLAG is removed
      У узла несколько хостов. Один не     Ничего.
      ответил, и программа создала флаг.
      Следующий хост ответил в том же
      звонке, и хук снял холд.

    ADDR answered after all, but its flag FLAG can't be removed: WHY
      Следующий хост ответил, но хук не    Устраните причину, например права
      смог удалить флаг. WHY — причина.    каталога флагов. Пользователь binkd
      Узел останется на холде до           должен иметь право удалить флаг.
      конца часа.                          Потом выполните `sudo quellnet-holds
                                           --lift ADDR`.

    a host of ADDR answered, so its flag FLAG is removed; CAUSE
    a host of ADDR answered, but its flag FLAG can't be removed: WHY; CAUSE
      Один хост не ответил, а следующий    Что значит CAUSE, сказано в строке
      ответил с одной из четырёх ошибок    "no hold for" с той же причиной.
      из раздела «После каких сбоев        Если флаг остался, устраните причину
      ставится холд». CAUSE — эта          из WHY. Потом выполните `sudo
      ошибка.                              quellnet-holds --lift ADDR`.

Строки уровня 2 видны при loglevel 2 и выше. В binkd.cfg из Debian стоит
loglevel 4. На уровне 2 хук пишет о сбоях, после которых холд не ставится. О
каждом таком сбое он пишет один раз за звонок. В этом списке сначала идут эти
строки, а за ними другие строки уровня 2:

    no hold for ADDR: it answered busy, which anyone can cause (TEXT)
      Узел ответил «занято». TEXT — его    Ничего. Если так бывает при каждом
      ответ. Любой, кто первым предъявит   звонке, спросите сисопа узла, какая
      узлу ваш адрес, заставит его         система держит там сессию под вашим
      отвечать вам «занято». Это может     адресом.
      сделать и другой binkd, который
      запустили вы.

    no hold for ADDR: it is not the node we called, a set-up fault to mend
        (TEXT)
      На хосте из вашей строки node        Проверьте хост и порт в строке node.
      ответил другой узел. TEXT — что      Спросите сисопа узла.
      сообщил binkd.

    no hold for ADDR: it can't authenticate as our node line asks, a set-up
        fault to mend (TEXT)
      Удалённая сторона не может пройти    Согласуйте строку node с сисопом
      аутентификацию так, как требует      узла.
      ваша строка node. Например, в
      строке node стоит -md, а удалённая
      сторона не умеет CRAM-MD5.

    no hold for ADDR: it refused the session, a set-up fault to mend (TEXT)
      Удалённая сторона отвергла сессию.   Сверьте пароль и адреса с сисопом
      TEXT — её ответ. Удалённая сторона   узла.
      отвергает неверный пароль.
      Отвергает она и ваш адрес, если не
      принимает его с вашего IP.

    no hold for ADDR: the session failed on our side (TEXT)
      Сессия не удалась из-за ошибки в     Ищите причину в своей системе.
      вашей системе. TEXT — ошибка binkd,
      например "Local error saving file".

    no hold for ADDR: the session failed, and binkd named no fault of the
        remote's
      Сессия не удалась, но binkd не       Прочтите строки binkd перед этой.
      сообщил хуку об ошибке удалённой     Если переполнен инбаунд, освободите
      стороны. Так бывает, когда           место.
      переполнен ваш инбаунд: binkd пишет
      "write error: No space left on
      device".

    no hold for ADDR: binkd named no failure (TEXT)
    no hold for ADDR: binkd reported an error of kind N (TEXT)
      В первой форме binkd сообщил об      Прочтите строки binkd перед этой.
      ошибке, но не назвал её вид. Во
      второй binkd сообщил ошибку вида N,
      которого хук не знает. TEXT —
      ошибка binkd.

    ADDR answered after all; its flag FLAG was not made by this call and
        stays
      Один хост не ответил, а следующий    Если холд не нужен: `sudo
      ответил. Флаг держит узел на холде,  quellnet-holds --lift ADDR`.
      но этот звонок его не создавал.
      Когда звонок начался, флага узла не
      было. Значит, флаг создал во время
      звонка сисоп, скрипт или другой
      процесс binkd. Хук удаляет только
      флаг, который программа создала в
      этом звонке.

    a host of ADDR answered; its flag FLAG was not made by this call and
        stays; CAUSE
    a host of ADDR answered; its flag FLAG was made again in this call and
        stays; CAUSE
      Следующий хост ответил с ошибкой     Как в строке выше. Что значит CAUSE,
      CAUSE. Первая форма возникает так    сказано в строке "no hold for" с той
      же, как строка выше. Во второй       же причиной.
      форме программа создала флаг
      в этом звонке. Позже в том же
      звонке другой процесс создал флаг
      заново или поменял ему время. Это
      уже не тот флаг, который создал
      этот звонок, и хук его оставляет.

    TOOLADDR is not selected by the masks (status 1)
      Адрес не подходит под маски          Если так задумано, ничего делать не
      quellnet_masks. Холда нет.           нужно. Иначе поправьте маски.

    no hold for ADDR...: no password of theirs was checked in this session
      Эта строка бывает только при         Чтобы хук ставил эти адреса на холд,
      quellnet_when session или both.      пропишите для них строки node с
      ADDR... — адреса удалённой стороны.  паролями.
      В ваших строках node для них нет
      пароля, или сессия не защищённая.
      Поэтому на холд они не ставятся.

На каждый отменённый хуком звонок binkd сам пишет в лог строку "call aborted
by Perl on_call()".


Что пишет quellnet-holds
------------------------

quellnet-holds пишет список в стандартный вывод. Ошибки и предупреждения идут в
стандартный поток ошибок. Каждая строка в потоке ошибок начинается с
"quellnet-holds: ". В списке ниже это опущено. В этом разделе «команда» — это
quellnet-holds. Код выхода говорит, чем кончилась команда:

    код     когда
    0       список выведен, даже с предупреждениями, или холд снят
    1       --lift оставил файл, или --lift пропустил каталог, в который не
            смог войти или отказался входить
    2       ошибка: ничего не удалено

Слова из заглавных букв обозначают части строки, которые меняются:

    слово      что значит
    FILE       binkd.cfg или файл, который он включает
    SPOOLFILE  флаг или файл холда binkd
    INCLUDED   файл, который называет строка include
    FILES      файлы, через строки include которых включается INCLUDED
    WORD       слово из строки binkd.cfg
    ARG        адрес из командной строки
    DOMAIN     имя домена
    DOMAIN2    домен, который называет alias-for
    USER       имя пользователя
    LINK       символическая ссылка
    PATHS      три каталога, которые названы в начале инструкции
    D          каталог, как в разделе «Строки лога»
    MODV       версия модуля на диске
    HOLDSV     версия quellnet-holds

ADDR, FLAG, HLDFILE, D2, M, N, X и WHY значат то же, что в разделе «Строки
лога». Некоторые слова из заглавных букв команда пишет как есть, и они
ничего не обозначают. Это "/.EXT" в строке о quellnet_flags, а также FILE,
USER и ADDRESS в строках usage. Как есть стоят и NAME, OUTBOUND, ZONE и OTHER
в сообщении о строке domain, и %NAME%.

При запуске от root команда пишет имя включаемого файла, только если файл,
который его включает, может читать любой пользователь, например при правах
0644. Иначе строки "an include can't be read" и "an include is refused" имя
не пишут. Другие строки пишут вместо имени "the include at FILE: line N".
FILE и N указывают на строку include.

Относительный путь в -c или в строке include отсчитывается от каталога, из
которого запущена команда. При запуске от root команда читает с правами root
каждый файл конфигурации, владелец которого root. Если владелец файла не root,
команда читает файл от имени владельца. Владельцу может быть закрыт вход в
каталог запуска. Тогда команда уже не прочитает ни один следующий файл по
относительному пути. Может не удаться и возврат в этот каталог. В обоих
случаях запускайте команду из /.

Список и снятие холда:

    ADDR held until 2026-12-22 06:30:45 by FLAG and HLDFILE
      Узел на холде до этого времени.      Ничего. Снять холд: `sudo
      Время местное. Холд по флагу и холд  quellnet-holds --lift ADDR`.
      по файлу холда binkd могут
      кончаться в разное время. Строка
      показывает более позднее. В строке
      названы файлы, из-за которых узел
      на холде: флаг, файл холда binkd
      или оба.

    SPOOLFILE held until 2026-12-22 06:30:45 (no node of the configuration)
    SPOOLFILE held until 2026-12-22 06:30:45 (an address without a node line)
      Флаг или файл холда binkd держит на  Удалите файл, если он никому не
      холде узел, которого нет в строках   нужен: `sudo rm -f SPOOLFILE`.
      node. Имя флага — только CRC-32      --lift этот файл не удалит. --lift
      адреса. Поэтому команда не может     работает только с адресами из строк
      узнать, какому узлу принадлежит      node.
      флаг.
      Первая форма относится к такому
      флагу. Вторая — к файлу холда binkd
      для адреса без строки node. С
      defnode binkd звонит и на такие
      адреса.

    ADDR not held
    ADDR: not held
    no node is held
      "ADDR not held" — ответ списка для   Ничего.
      одного узла. "ADDR: not held" —
      ответ --lift, код выхода 0.
      "no node is held" — ответ списка
      для всех узлов.

    ADDR: removed FLAG and HLDFILE
      --lift удалил названные файлы.       Ничего.
      binkd снова позвонит узлу, если для
      узла есть почта или полл.

    usage: quellnet-holds [-c FILE] [--user USER] [ADDRESS...]
           quellnet-holds [-c FILE] [--user USER] --lift ADDRESS...
    Lists the held nodes of binkd's configuration, or lifts the holds of some.
    The manual is quellnet-holds(1): man quellnet-holds
      Ответ на --help, код выхода 0.       Ничего.
      После ошибки в командной строке
      команда печатает краткую справку в
      стандартный поток ошибок, код
      выхода 2.

Ошибки, код выхода 2:

    cannot read FILE: WHY
    FILE is refused: it is not a regular file
      Конфигурацию не удалось прочитать.   Проверьте путь в -c.
      Первую строку, с системной ошибкой,
      команда пишет, если её запустили не
      от root. От root она вместо неё
      пишет "cannot read FILE: it is
      missing, or it can't be read".
      Вторую строку команда пишет при
      любом запуске, если FILE — не
      обычный файл, например каталог.

    cannot read FILE: it is missing, or it can't be read
      При запуске от root команда не       Проверьте путь в -c. `sudo ls -l
      смогла открыть конфигурацию. Файла   FILE` покажет, что там лежит.
      может не быть, или у команды нет     Укажите в -c абсолютный путь.
      права его читать. Или символическая
      ссылка на пути указывает на
      несуществующий файл. При запуске от
      root команда причину не называет.
      Так сделано нарочно. Пользователь,
      которому правило sudo разрешает
      запуск команды, не должен узнать
      ничего о файлах, которые видит
      только root.

    FILE is refused: it lies on a proc file system, whose files are made as
        they are read
      При запуске от root команда не       Скопируйте binkd.cfg и файлы,
      читает файлы конфигурации из /proc,  которые он включает, на диск.
      /sys, /dev и подобных им файловых    Укажите копию в -c или в строке
      систем. Содержимое такого файла      include.
      ядро или другой процесс создаёт в
      момент чтения. Например,
      /proc/self/environ показывает
      окружение того, кто его читает.
      proc — тип файловой системы. В
      других случаях будет другой тип,
      например sysfs или fuse.

    FILE is refused: it reads more than its size
      При запуске от root команда прочла   Запустите команду ещё раз, когда
      из файла больше, чем был его размер  файл никто не пишет. Если строка
      при открытии. Иначе говоря, файл     повторится, держите файл на диске.
      рос, пока команда его читала. Или
      файл создаёт другой процесс в
      момент чтения.

    FILE is refused: others than its owner can write it (mode 0664)
    FILE is refused: its directory D is writable by others (mode 0777)
    FILE is refused: its directory D lies in D2, which belongs to another
        user, uid N, who can write it (mode 0755)
      При запуске от root команда не       `sudo chmod go-w FILE` или то же для
      читает файл, который может изменить  каталога. При третьей форме сделайте
      кто-то, кроме его владельца и root.  root владельцем D2: `sudo chown root
      В первой строке "others than its     D2`.
      owner" — это группа или все
      пользователи. Во второй строке
      "writable by others" значит, что в
      D могут писать все пользователи.
      Между "D" и концом третьей строки
      может стоять любая из форм для
      каталогов из строк хука.

    FILE is refused: the symbolic link LINK lies in a directory that others
        can change
      При запуске от root команда идёт по  Укажите путь без ссылки в -c или в
      символической ссылке на пути к       строке include. Или исправьте
      файлу, только если ссылка лежит в    каталог, как у строк выше.
      безопасном каталоге. Здесь каталог
      со ссылкой может изменить или
      подменить другой пользователь. Этот
      каталог или каталог выше него по
      пути принадлежит другому
      пользователю. Или в него может
      писать группа или все пользователи.
      Значит, ссылку мог сделать другой
      пользователь.

    FILE is refused: it changed while it was opened
    FILE is refused: the directory D changed while it was entered
      При запуске от root команда входит   Запустите команду ещё раз. Если
      в каталоги на пути к файлу по        строка повторится, выясните, кто
      очереди. Каждый каталог она          подменяет файл или каталог.
      проверяет после входа, а файл —
      после открытия. Здесь файл или
      каталог оказался не тем, который
      команда видела перед этим: его
      подменили в этот момент. Так
      бывает, например, когда редактор
      сохраняет файл.

    cannot go back to the directory the command started in: WHY
      Прочитав файл, команда возвращается  Запускайте команду из каталога,
      в каталог, из которого её            куда могут войти все, например из
      запустили. Открыть этот каталог      /: `cd / && sudo quellnet-holds`.
      она смогла, а войти в него нет. К
      этому моменту команда может
      работать от имени владельца одного
      из файлов конфигурации, например
      от имени пользователя binkd.

    FILE: line N: binkd would refuse this line (its words are not shown:
        others can't read the file)
      При запуске от root команда нашла    Откройте файл от root и посмотрите
      ошибку в строке файла, который       строку N. binkd её тоже не примет.
      другие пользователи не могут
      читать. Команда не показывает слова
      строки. Иначе их увидел бы
      пользователь, которому правило sudo
      разрешает запуск команды.

    FILE: line N: an include can't be read: INCLUDED
    FILE: line N: an include can't be read
      При запуске от root команда не       Посмотрите строку N файла FILE с
      смогла открыть файл из строки        правами root. Исправьте строку
      include. Файла может не быть, или у  include или создайте файл.
      команды нет права его читать. При    Относительный путь в include
      запуске от root команда причину не   замените абсолютным.
      называет. Во второй форме FILE
      может читать не всякий
      пользователь, поэтому команда не
      называет и включаемый файл. Так же
      не читается относительный include
      после того, как команда потеряла
      каталог запуска, как сказано выше.

    FILE: line N: an include is refused (its name is not shown: others
        can't read the file)
      При запуске от root команда не       Посмотрите строку N файла FILE с
      приняла файл из строки include по    правами root. Затем запустите `sudo
      одной из причин выше. Другие         quellnet-holds -c INCLUDED`, где
      пользователи не могут читать FILE,   INCLUDED — файл из этой строки.
      поэтому команда не называет ни       Тогда команда назовёт причину.
      файл, ни причину.

    FILE: line N: a %NAME% in it takes the environment of binkd, and no
        running binkd shows root its environment
      При запуске от root команда берёт    Впишите в строку само значение
      значение %NAME% у запущенного        вместо %NAME%. При запуске от root
      binkd, а не у того, кто её вызвал.   %NAME% не работает с binkd, который
      Такой binkd она ищет в /proc.        слушает порт, например со службой
      Окружение она читает только у        Debian.
      binkd, который работает от root, от
      пользователя из --user или от
      владельца одного из файлов
      конфигурации. Такой binkd не
      запущен, или ни один не показывает
      окружение. binkd, который слушает
      порт, меняет имя своего процесса в
      ps. При этом он затирает своё
      окружение, и /proc его уже не
      показывает.

    FILE: line N: a %NAME% in it has different values in binkd's processes
      При запуске от root команда берёт    Впишите в строку само значение
      значение %NAME% у запущенных         вместо %NAME%.
      процессов binkd. Они расходятся: у
      одного процесса переменной нет, или
      у двух разные значения. Если
      какие-то процессы называют эту
      конфигурацию в своей командной
      строке, команда берёт значение
      только у них.

    FILE: line N: include names no file
    FILE: line N: include names more than one file
    FILE: line N: too many nested include commands: binkd follows 8 include
        lines one inside another
    FILE: line N: INCLUDED includes itself, through the include lines of FILES
    FILE: line N: a domain line is domain NAME OUTBOUND ZONE or domain NAME
        alias-for OTHER
    FILE: line N: domain DOMAIN is defined twice
    FILE: line N: domain DOMAIN is an alias for DOMAIN2, which no domain line
        before it defines
    FILE: line N: an address line must name at least one address
    FILE: line N: no domain line comes before this address line, as binkd
        requires
    FILE: line N: WORD is not an address
    FILE: line N: WORD lacks a zone or net, which an address line must give
    FILE: line N: node names no address
    FILE: line N: no address line comes before this node line, as binkd
        requires
    FILE: line N: WORD lacks a zone or net, and no address line comes before
        it
    FILE: line N: WORD has no domain, and no domain line comes before it
    FILE: line N: no address line comes before this defnode line, as binkd
        requires
      Эту строку не примет и binkd. Что в  Исправьте строку. `binkd -d FILE`
      ней не так, сказано в сообщении.     покажет, как binkd читает файл.

    perl-var quellnet_flags X is not an absolute directory, optionally
        followed by /.EXT
      Значение не подходит ни под одну     Исправьте строку perl-var.
      форму из раздела «Настройки».

    ARG is not an address such as 2:5020/2@fidonet or 2:5020/2.0
    no node line of FILE has the address ARG
      В первой строке аргумент ARG — не    Укажите адрес так, как его пишет
      адрес. Во второй строке адреса ARG   binkd или как его ждёт программа.
      нет ни в одной строке node.          Файлы узла без строки node удалите
                                           вручную, как показано в разделе
                                           «Снятие холда».

    --user USER: there is no such user
    cannot run as uid N: no user has it
    cannot run as USER (uid N): the change of user did not take
      Команда не смогла переключиться на   Укажите пользователя binkd в
      пользователя binkd. Она ничего не    --user.
      удалила.

    cannot find binkd's user: the outbound D is a symbolic link that another
        user could have made. Name binkd's user with --user.
      При запуске от root команда не       Укажите пользователя binkd в --user
      смогла определить пользователя       или замените ссылки в спуле
      binkd. Она смотрит на владельца      каталогами.
      аутбаунда и каталога флагов. На
      каждом пути к ним есть ссылка,
      которая может вести в каталог
      другого пользователя. Команда
      ничего не удалила.

    --lift needs the addresses of the nodes to lift
    unknown option: --bogus
      Ошибка в командной строке. Потом     Исправьте команду.
      команда печатает краткую справку.

    -c or --config may be given once only
      В командной строке -c указан         Укажите -c один раз. Правило sudo не
      дважды. Потом команда печатает       должно задавать -c, как сказано в
      краткую справку. Второй -c отменил   разделе «Безопасность». Если правило
      бы первый. Поэтому команда не        задаёт -c, перепишите его без -c.
      принимает два -c.

    cannot find its modules: none of PATHS holds Quellnet/User.pm and the
        hook's Quellnet/Name.pm
      Команда искала свои модули в трёх    Поставьте .deb заново командой dpkg
      каталогах PATHS. Ни в одном из них   -i, как в шаге 2 раздела
      нет сразу и User.pm, и Name.pm.      «Установка». Если вы ставили из
                                           tar.gz, заново установите файлы из
                                           contrib/binkd/lib, как описано в
                                           README проекта.

    cannot load D/Quellnet/M.pm: WHY
      D — первый из каталогов PATHS, где   Поставьте .deb заново, как для
      есть User.pm и Name.pm. Все модули   строки выше.
      команда загружает только из D,
      никогда из PERL5LIB. Здесь модуля M
      нет в D, или Perl не может его
      скомпилировать.

    D/Quellnet/M.pm is version MODV, not quellnet-holds' HOLDSV
      Версия модуля M не совпадает с       Поставьте .deb заново, как для строк
      версией quellnet-holds. Обновление   выше. Если вы ставили из tar.gz,
      не довели до конца, или файлы взяты  установите заново все его файлы, как
      из разных выпусков.                  описано в README проекта.

Ниже — предупреждения и строки об оставшихся файлах. После предупреждения
список продолжается. Если файл остался, код выхода 1:

    warning: the flag directory D is writable by others (mode 0777), so its
        flags hold nothing
      В каталог флагов могут писать все    Сделайте то, что сказано у строки
      пользователи, поэтому хук не берёт   хука об этом каталоге.
      из него флаги. В списке их тоже
      нет.

    warning: the outbound D belongs to another user, uid N, who can write it
        (mode 0755), and binkd's user is root, so nothing in it is listed
    the outbound D belongs to another user, uid N, who can write it (mode
        0755), and binkd's user is root, so nothing in it is removed
      binkd запущен от root, а каталог     Сделайте то, что сказано у строки
      может подменить другой               хука об этом каталоге.
      пользователь. Команда в него не
      заходит. --lift тогда выходит с
      кодом 1. В этих строках вместо "the
      outbound D" может стоять "the flag
      directory D".

    warning: not reading D: a symbolic link
    warning: not reading HLDFILE: a symbolic link on the path
    warning: cannot read the directory D: WHY, so nothing in it is listed
      Каталог .pnt узла или аутбаунд       Замените ссылку настоящим каталогом
      другой зоны — ссылка, или            или поправьте права.
      пользователь binkd не может читать
      каталог. Файлы из этого каталога в
      список не попадают.

    warning: cannot enter the outbound D: WHY, so nothing in it is listed
    cannot enter the outbound D: WHY, so nothing in it is removed
      Пользователь binkd не может войти в  Замените ссылку настоящим каталогом
      каталог: например, это ссылка на     или поправьте права.
      каталог, в который он не может
      войти. Команда его пропускает, а
      --lift выходит с кодом 1. В этих
      строках может стоять и каталог
      флагов.

    not removing HLDFILE: a symbolic link on the path
    cannot remove SPOOLFILE: WHY
      --lift не смог удалить файл. Узел    Устраните причину и снимите холд
      может остаться на холде.             ещё раз.


После каких сбоев ставится холд
-------------------------------

    что случилось при звонке binkd                      холд
    --------------------------------------------------  ----------------------
    отказ в соединении, хост недоступен, таймаут при    да
      соединении
    имя хоста не разрешается: binkd пишет               да
      "Cannot getaddrinfo"
    удалённая сторона оборвала или сбросила             да
      соединение, либо оно оборвалось в пути: нет
      маршрута до хоста или TCP исчерпал повторные
      попытки
    удалённая сторона ничего не шлёт дольше, чем        да
      задано в timeout у binkd. В логе binkd пишет
      "timeout!"
    удалённая сторона отвечает «занято» (M_BSY)         нет: это может
                                                          подстроить кто угодно
    удалённая сторона отвергает сессию (M_ERR)          нет: ошибка настройки
    ответил не тот узел, которому звонил binkd          нет: ошибка настройки
    удалённая сторона не может пройти аутентификацию    нет: ошибка настройки
      так, как требует ваша строка node
    ошибка вашей системы, например "Local error saving  нет
      file"
    переполнен ваш инбаунд: binkd пишет "write error:   нет
      No space left on device"

Холд ставится и после некоторых сбоев на вашей стороне. binkd пишет
"Cannot getaddrinfo" и тогда, когда не работает ваш собственный резолвер. Если
лежит ваш собственный канал, звонки кончаются ошибкой «хост недоступен» или
таймаутом. Тогда на холд встаёт каждый узел, которому звонит binkd. Когда
почините свою сторону, посмотрите холды командой `sudo quellnet-holds`. Потом
снимите их командой `sudo quellnet-holds --lift ADDR...`.

Ответ «занято» не значит, что узел недоступен. Любой, кто первым предъявит узлу
ваш адрес, заставит его отвечать вам «занято». Ошибка настройки — это ошибка в
конфигурации, у вас или у них. Холд только спрятал бы такую ошибку на час.
Поэтому о каждом сбое, после которого холд не ставится, хук вместо холда пишет
на уровне 2, по разу за звонок.

У узла может быть несколько хостов. Если один хост не ответил, а следующий
ответил в том же звонке, хук удаляет флаг, который программа создала из-за
сбоя. Хук удаляет его и тогда, когда следующий хост ответил одной из четырёх
ошибок: «занято», не тот узел, отвергнутая сессия или аутентификация, которую
удалённая сторона не может пройти. В этих четырёх случаях на следующем хосте
ответил мейлер. Значит, этот хост доступен, и холд только спрятал бы ошибку.
Эту ошибку называет строка "a host of ADDR answered, so its flag FLAG is
removed; CAUSE". После любой другой ошибки на следующем хосте, например при
переполненном инбаунде, флаг остаётся. Хук никогда не удаляет флаг, который
создал сисоп, скрипт или другой процесс binkd.


Настройки
---------

Все настройки необязательны. Каждая задаётся строкой perl-var в binkd.cfg:

    настройка        по умолчанию             значения
    quellnet_flags   /var/spool/ftn/quellnet  каталог флагов
    quellnet_masks   all                      маски, как в quellnet(1)
    quellnet_when    failed                   failed, session или both
    quellnet_tool    quellnet                 какую программу запускать

Например, такая строка не даёт хуку ставить на холд 2:5020/999. Остальные
настройки остаются по умолчанию:

    perl-var quellnet_masks "all !2:5020/999"

quellnet_flags   Значение — каталог флагов. Задаётся в одной из двух форм:
                 - абсолютный путь к каталогу, например
                   /var/spool/ftn/quellnet или /var/spool/ftn/quellnet/. Флаги
                   в нём называются CRC.hat. CRC — это CRC-32 адреса в том
                   виде, который ждёт программа, например 2:5020/2.0. CRC
                   записывается восемью шестнадцатеричными цифрами в нижнем
                   регистре.
                 - такой путь с /.EXT на конце, например
                   /var/spool/ftn/quellnet/.FLG. EXT — расширение флагов.
                   Хук сам приводит его к нижнему регистру: флаги
                   называются CRC.flg и лежат в /var/spool/ftn/quellnet.
                 Компонент пути не может быть пустым. Он не может быть "." и
                 не может начинаться с "..". Косая черта на конце допустима.
                 Путь к скрытому каталогу пишется с косой чертой на конце:
                 /home/ftn/.flags/. Без неё /home/ftn/.flags прочтётся как
                 каталог /home/ftn с расширением .flags. Пробелы внутри имён
                 допустимы. Значение с пробелами заключите в кавычки. О любом
                 другом значении хук пишет в лог при старте binkd и при
                 перечитывании конфигурации. Тогда хук не ставит узлы на холд.
                 Если каталога нет, хук создаёт его с правами 0750. Хук не
                 создаёт каталоги выше него по пути. Какие каталоги хук
                 отвергает, сказано в разделе «Безопасность».
quellnet_masks   Значение — маски через пробел. Хук передаёт каждую маску
                 программе отдельным аргументом. Если масок несколько,
                 заключите значение в кавычки. По умолчанию all. Как
                 записываются маски, описано в quellnet(1).
quellnet_when    Значение — failed, session или both, строчными или
                 заглавными. Если значение другое, хук пишет об этом в лог
                 при старте binkd и при перечитывании конфигурации. Тогда
                 хук работает как с failed.
                 failed: после неудачного звонка хук ставит на холд узел,
                 которому звонил binkd. Какие сбои дают холд, сказано в
                 разделе «После каких сбоев ставится холд». Узел встаёт на
                 холд во всех доменах, потому что у одного адреса во всех
                 доменах общий флаг.
                 Другие адреса, которые предъявила удалённая сторона, на
                 холд не встают.
                 session: после каждой сессии хук ставит на холд те адреса
                 удалённой стороны, пароли которых он считает проверенными.
                 Это касается и входящих, и исходящих сессий. В этом режиме
                 binkd не звонит узлу с проверенным паролем час после каждой
                 сессии с ним. Хук считает пароль проверенным, если сессия
                 защищённая и для адреса есть строка node с паролем. Пароль
                 "-" не в счёт. Адрес без проверенного пароля хук на холд не
                 ставит: такой адрес может предъявить кто угодно. В исходящей
                 сессии «проверенный» значит лишь одно: удалённая сторона
                 приняла ваш пароль. Удалённая сторона ничего не доказывает
                 вашему binkd. Поэтому любой, кто ответит на хосте узла,
                 может поставить этот узел на холд. Он может поставить на
                 холд и другие адреса, которые он предъявит, если в ваших
                 строках node у них тот же пароль.
                 both: хук ставит холд и после сбоя, и после каждой сессии.
quellnet_tool    Значение — программа, которую запускает хук. По умолчанию
                 это quellnet. Если значение — имя, хук ищет программу в
                 PATH. Путь хук запускает как есть. Пакет .deb ставит её в
                 /usr/bin/quellnet. Хук запускает её со списком
                 аргументов, никогда через оболочку.

Хук приводит адреса binkd к виду, который ждёт программа. Он отбрасывает домен
и дописывает к адресу узла номер поинта 0: 2:5020/2@fidonet превращается в
2:5020/2.0. Поэтому у 1:2/3@fidonet и 1:2/3@othernet общий флаг. Неудачный
звонок на 1:2/3@fidonet ставит на холд и 1:2/3@othernet. У узла и его нулевого
поинта флаг тоже общий. У поинта, например 2:5020/2.1, свой.


Файлы холда binkd
-----------------

Пока флагу узла меньше часа, хук перед каждым звонком проверяет файл холда
binkd для узла и при необходимости записывает его. Файл лежит в аутбаунде
домена. Аутбаунд устроен в стиле Binkley (BSO):

    узел 2:5020/2 (зона по умолчанию)   OUTBOUND/139c0002.hld
    поинт 2:5020/2.1                    OUTBOUND/139c0002.pnt/00000001.hld
    узел 1:2/3 (другая зона)            OUTBOUND.001/00020003.hld

Имя — номера сети и узла, по четыре шестнадцатеричные цифры в нижнем регистре:
5020 — это 139c. Файл поинта лежит в каталоге .pnt узла. Его имя — номер поинта
из восьми шестнадцатеричных цифр: поинт 10 — это 0000000a.hld. У зоны, которая
не совпадает с зоной по умолчанию этого домена, свой аутбаунд. Его имя — имя
основного аутбаунда, точка и номер зоны из трёх шестнадцатеричных цифр: зона 10
— это `.00a`. В binkd.cfg из Debian есть такая строка:

    domain fidonet /var/spool/ftn/outb 2

С ней файл для 2:5020/2 — /var/spool/ftn/outb/139c0002.hld.

Хук пишет в файл холда binkd время, когда кончается холд: время флага плюс час.
Это Unix-время, десятичное число из 10 цифр без перевода строки, например
1797921045. По UTC это 22 декабря 2026 года, 06:30:45. Примеры этой инструкции
взяты с машины, часовой пояс которой — UTC. Если в файле холда binkd уже
записано время позже, хук файл не трогает. binkd сам пишет свой файл холда
после неудачных звонков, по своим настройкам try и hold. Такой файл может
держать узел на холде дольше флага. Пока время в файле не наступило, binkd не
звонит узлу.

Команда `sudo quellnet-holds 2:5020/2@fidonet` покажет, стоит ли узел на холде
и до какого времени. Команда на Perl ниже печатает пути к флагу узла и к файлу
холда binkd. Её удобно вызывать из скрипта:

<!-- example: check-hold -->

    perl -we 'use lib q{/usr/share/quellnet/binkd/lib}; use Quellnet::Name; use Quellnet::HoldFile;
        my $node = q{2:5020/2@fidonet};
        my $flags = q{/var/spool/ftn/quellnet};
        print Quellnet::Name::flag_path($flags, Quellnet::Name::address($node)), qq{\n};
        print Quellnet::HoldFile::hold_file(q{/var/spool/ftn/outb}, 2, $node), qq{\n}'

Здесь 2 — зона по умолчанию этого домена: число в конце его строки domain.


Снятие холда
------------

Чтобы увидеть список узлов на холде, выполните `sudo quellnet-holds`. В каждой
строке назван флаг, файл холда binkd или оба. Чтобы снять холд одного узла,
выполните `sudo quellnet-holds --lift 2:5020/2@fidonet`. Эта команда удаляет
флаг и файл холда binkd этого адреса в этом домене, если они есть. Файл холда
того же адреса в другом домене остаётся. Чтобы снять холд адреса во всех
доменах, укажите его без домена, например 2:5020/2.0. Остальное описано в
quellnet-holds(1). Чтобы снять холд вручную, удалите все файлы, которые
указаны в списке. Для 2:5020/2 выполните:

<!-- example: lift-by-hand -->

    sudo rm -f /var/spool/ftn/quellnet/00321c45.hat
    sudo rm -f /var/spool/ftn/outb/139c0002.hld

Если удалить только флаг, файл холда binkd останется, и binkd будет его
соблюдать до записанного времени. Если удалить только файл холда binkd, хук
запишет его заново при следующем звонке, пока флагу меньше часа. Флаг,
которому час или больше, не действует. Флаг, время которого больше чем на
минуту опережает часы, тоже не действует, и хук пишет о нём в лог. cron
удаляет такие флаги из каталога, который назван в файле cron.


Безопасность
------------

Кто может писать в каталог флагов, тот может поставить любой узел на холд или
снять холд. Поэтому хук не берёт флаги из каталога, который может изменить
другой пользователь. Исключение одно. Если binkd запущен не от root, хук
принимает каталог, в который может писать группа этого каталога. О таком
каталоге хук только предупреждает и берёт из него флаги. О небезопасном
каталоге хук пишет в лог при старте binkd и при перечитывании конфигурации.
Небезопасны такие каталоги флагов:

- каталог, владелец которого — не пользователь binkd и не root. Права не
  важны: владелец может поменять их когда угодно.
- каталог, в который могут писать все пользователи, например с правами 0777.
- каталог, выше которого по пути лежит каталог из первых двух пунктов. Кто
  может писать в тот каталог, тот может подменить каталог флагов. Каталог с
  битом sticky выше по пути, например /tmp, не делает каталог флагов
  небезопасным своими правами. Переименовать файл или каталог внутри каталога с
  битом sticky могут только владелец этого файла или каталога, владелец
  каталога с битом sticky и root. Каталог
  внутри /tmp всё равно должен принадлежать root или пользователю binkd.
- каталог, путь к которому идёт через символическую ссылку, если сама ссылка
  лежит в каталоге из пунктов выше. Хук проверяет и цель ссылки, и каталоги
  выше цели по пути.
- каталог, в который может писать группа этого каталога, если binkd запущен
  от root. Каталог ниже такого каталога по пути тоже небезопасен.

Хук не знает, доверяете ли вы членам группы. Если binkd работает от отдельного
пользователя, как ftn, возможно, вы нарочно завели эту группу, чтобы её члены
работали со спулом вместе с пользователем binkd. Поэтому решать вам. Если binkd
запущен от root, через группу пользователи, отличные от root, могут влиять
на процесс root. Поэтому хук такой каталог отвергает.

Если binkd запущен от root, хук не пишет файлы холда binkd в аутбаунд, который
может подменить пользователь, отличный от root. Для аутбаунда действуют те же
правила, что для каталога флагов. Пользователем binkd в них считается root. О
каждом таком аутбаунде хук пишет при старте binkd и при перечитывании
конфигурации. Звонки на узлы на холде хук тогда отменяет сам. Если binkd
работает от отдельного пользователя, как ftn в Debian, то кто может писать в
аутбаунд такого binkd, тот и без хука может делать там что угодно. Тогда хук
пишет файл холда binkd как обычно.

Как хук ограничивает программу, чтобы она не мешала binkd:

- Хук запускает программу со списком аргументов, никогда через оболочку.
- Программа не получает ни одного дескриптора binkd. Её стандартный ввод —
  /dev/null, стандартный вывод — канал к хуку, поток ошибок — /dev/null.
  Остальные дескрипторы хук закрывает.
- Если через 10 секунд программа ещё работает, хук её останавливает. Поэтому
  звонок ждёт программу не больше 10 секунд.
- Хук читает не больше 4096 байт вывода программы и пишет в лог не больше 400
  символов.
- Если программы нет, программа зависла или вернула неожиданный код, хук
  пишет об этом в лог. binkd после этого работает как обычно.

Когда root запускает quellnet-holds, команда читает конфигурацию так, как
описано в разделе «Что пишет quellnet-holds». Потом команда переключается на
пользователя binkd и работает в спуле от его имени. Поэтому она выводит и
удаляет только то, что мог бы он сам. Правило sudo, которое позволяет запускать
её пользователю, отличному от root, должно называть точную команду, без -c и
без `*`:

    user ALL=(root) NOPASSWD: /usr/bin/quellnet-holds --lift 2\:5020/2@fidonet

В sudoers двоеточие в аргументах нужно экранировать обратной косой чертой.


Удаление
--------

Удаляйте в таком порядке:

1. Чтобы снять холды сразу, сначала выведите их список:
   `sudo quellnet-holds`. Потом снимите: `sudo quellnet-holds --lift ADDR...`.
   Иначе холды кончатся сами в течение часа.
2. Уберите из binkd.cfg строки perl-var для quellnet_flags, quellnet_masks,
   quellnet_when и quellnet_tool. Строки perl-var других хуков оставьте. Если
   perl-hooks указывает на quellnet.pl, уберите и эту строку. Если perl-hooks
   указывает на ваш собственный файл хуков, уберите из него require
   quellnet.pl и все вызовы quellnet_. Перезапустите binkd, как показано в
   разделе «Установка». Если строка perl-hooks всё ещё указывает на
   quellnet.pl, то после шага 3 binkd при каждом старте пишет в лог "Cannot
   open". С perl-strict binkd тогда не запустится вовсе.
3. Выполните `sudo dpkg -r quellnet`. Файл cron /etc/cron.d/quellnet при этом
   остаётся. Без пакета он ничего не делает.

`sudo dpkg --purge quellnet` удаляет и файл cron, и флаги в
/var/spool/ftn/quellnet. Если в каталоге больше ничего нет, удаляется и он.
При purge пакет удаляет флаги от имени владельца каталога, а не от root. Пакет
не трогает каталог флагов, если его владелец root, и флаги в нём остаются. В
другом каталоге флагов, заданном в quellnet_flags, purge ничего не удаляет.


Если что-то не так
------------------

Каждый признак стоит в отдельной строке. Под ним сказано, что делать.

За неудачным звонком нет строки "quellnet:".
  При quellnet_when failed хук пишет строку уровня 1 о неудачном звонке,
  только если сбой такого вида, после которого ставится холд. Если binkd пишет
  о неудачном звонке, например "connection to 2:5020/2@fidonet failed", а
  строки "quellnet:" за ней нет, пройдите по этому списку:
  - Проверьте, что binkd собран с Perl. `binkd -vv` должен показывать perl
    среди опций сборки. binkd без Perl хуки не запускает. Поставьте binkd из
    Debian или соберите binkd с Perl.
  - Проверьте путь в perl-hooks. Если путь неверный, binkd при каждом старте
    пишет "Cannot open PATH: No such file or directory" и работает без хука.
    С perl-strict binkd ещё пишет "error parsing Perl script PATH" и не
    запускается. Исправьте путь и перезапустите binkd.
  - Проверьте строку perl-hooks, которую binkd читает последней, в binkd.cfg
    или во включаемом файле. Она должна указывать на quellnet.pl или на ваш
    собственный файл хуков.
  - Проверьте, что binkd перезапущен или перечитал конфигурацию после того,
    как вы добавили строку.
  - Проверьте quellnet_when. При session неудачный звонок холда не ставит.
  - Проверьте loglevel. Строки уровня 2, например "not selected by the
    masks", видны при loglevel 2 и выше.
  - Если у вас свой файл хуков, проверьте, что ваш on_error вызывает
    quellnet_on_error().
  - Поищите в логе строку "quellnet:" о настройке, о
    каталоге флагов или о модуле. Что значит каждая строка, сказано в
    разделе «Строки лога».

Программа завершается с кодом 77, и в строке есть "read-only file system".
  Под systemd каталог флагов, скорее всего, лежит вне /var/spool/ftn/.
  Добавьте файл drop-in, как показано в разделе «Установка», или перенесите
  каталог флагов в /var/spool/ftn/. Если файловая система смонтирована
  только для чтения, перемонтируйте её для записи.

Программа завершается с кодом 77, и в строке есть "permission denied".
  Пользователь binkd не может писать в каталог флагов. Сделайте владельцем
  каталога пользователя binkd. Со службой Debian и каталогом флагов по
  умолчанию это `sudo chown ftn:ftn /var/spool/ftn/quellnet`.

binkd пишет "Cannot open /usr/share/quellnet/binkd/quellnet.pl".
  Файла хуков нет, например после удаления пакета, а строка perl-hooks всё
  ещё в binkd.cfg. Если хук нужен, поставьте .deb заново командой dpkg -i,
  как в шаге 2 раздела «Установка». Иначе уберите эту строку. Потом
  перезапустите binkd. С perl-strict binkd не запустится, пока файл хуков не
  появится или пока вы не уберёте строку perl-hooks.

Узел остаётся на холде.
  `sudo quellnet-holds` покажет его файлы и конец холда.
  `sudo quellnet-holds --lift ADDR` снимет холд. Если хук пишет "can't be
  removed", пользователь binkd не может удалить флаг. quellnet-holds работает
  от имени пользователя binkd, поэтому --lift тогда напишет "cannot remove".
  Сначала исправьте права каталога флагов и аутбаунда.

Хук пишет, что каталог флагов "unsafe".
  Хук не берёт из него флаги. Уже записанные файлы холда binkd всё равно
  держат свои узлы до своего времени. Найдите строку в разделе «Строки
  лога». В строке названы каталог, из-за которого хук отверг каталог флагов,
  и владелец или права этого каталога.

Хук пишет "each call is skipped here".
  Хук не может записать файл холда binkd, поэтому сам отменяет каждый звонок.
  Найдите строку в разделе «Строки лога». Причина указана в скобках в строке
  лога.

Хук пишет "not held: cannot run quellnet".
  Программы нет, или quellnet_tool указан неверно. Поставьте пакет или
  исправьте quellnet_tool.

Хук пишет "no hold for ADDR: it answered busy".
  См. эту строку в разделе «Строки лога». Причиной может быть и другой binkd,
  который запустили вы.

quellnet-holds пишет "is refused".
  При запуске от root quellnet-holds отвергает файл конфигурации, которому
  нельзя доверять. Найдите эту строку в разделе «Что пишет quellnet-holds». Там
  сказано, в чём причина и что делать.
