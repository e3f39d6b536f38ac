// The module's calls: each answers the machine as it stands and the messages to show.
export interface Message { id: number; text: string; title: string; icon: string }
export interface RunView { head: number; state: number; cellState: number; cellSymbol: number; steps: number; ended: boolean; canStepBack: boolean }
export interface Machine {
  alphabet: string[]; blank: number; cells: string[][]; marks: [number, number][]; tape: string[]; start: number;
  task: string; comment: string; canUndo: boolean; canRedo: boolean; undoText: string; redoText: string;
  changed: boolean; run: RunView | null;
  // Whether each run command may be given now, by its name; the run's phase; the status bar's values.
  commands: Record<string, boolean>; phase: string; status: string[]; instant: boolean;
}
export interface Answer { machine: Machine; messages: Message[]; [key: string]: any }
// The module sends the whole table when its shape changes, else the cells changed since.
type Sent = Omit<Machine, 'cells'> & { cells?: string[][]; cellChanges?: [number, number, string][] };

export interface Module {
  ccall(name: string, ret: string | null, types: string[], args: unknown[]): any;
  _malloc(n: number): number; _free(p: number): void; HEAPU8: Uint8Array;
}

declare const TuringModule: () => Promise<Module>;
export const loadModule = (): Promise<Module> => TuringModule();

export class Engine {
  private cells: string[][] = [];
  constructor(readonly m: Module) {}
  // Every answer passes here, so that the table kept stays the module's.
  private take(json: string): Answer {
    const a = JSON.parse(json);
    const sent: Sent = a.machine;
    if (sent.cells) this.cells = sent.cells;
    else for (const [s, y, text] of sent.cellChanges ?? []) this.cells[s][y] = text;
    delete sent.cellChanges;
    a.machine.cells = this.cells;
    return a;
  }
  call(name: string, ...args: (string | number)[]): Answer {
    const types = args.map((a) => (typeof a === 'number' ? 'number' : 'string'));
    return this.take(this.m.ccall(name, 'string', types, args));
  }
  number(name: string): number { return this.m.ccall(name, 'number', [], []); }
  // A machine file's bytes; from a link, one that does not read is told as a damaged link.
  load(bytes: Uint8Array, fromLink = false): Answer {
    const p = this.m._malloc(bytes.length || 1);
    this.m.HEAPU8.set(bytes, p);
    try {
      return this.take(this.m.ccall('tm_load', 'string', ['number', 'number', 'number'], [p, bytes.length, fromLink ? 1 : 0]));
    } finally {
      this.m._free(p);
    }
  }
  // Another simulator's file, by its name and bytes.
  import(bytes: Uint8Array, name: string): Answer {
    const p = this.m._malloc(bytes.length || 1);
    this.m.HEAPU8.set(bytes, p);
    try {
      return this.take(this.m.ccall('tm_import', 'string', ['number', 'number', 'string'], [p, bytes.length, name]));
    } finally {
      this.m._free(p);
    }
  }
  save(): Uint8Array {
    const p = this.m.ccall('tm_save', 'number', [], []);
    const n = this.m.ccall('tm_saved_size', 'number', [], []);
    return this.m.HEAPU8.slice(p, p + n);
  }
}
